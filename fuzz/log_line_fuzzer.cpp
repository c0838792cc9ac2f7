// A job log as the log view reads it: lines in both encodings split into fields and rows, and the
// tail under the job list.

#include <optional>
#include <string>
#include <vector>

#include "core/logview/last_actions.h"
#include "core/logview/log_line_reader.h"
#include "core/logview/log_row_parse.h"
#include "fuzz_support.h"
#include "platform/fs/regular_file_reader.h"

namespace {

void ReadRows(const std::string& path, bramble::TLogTextEncoding encoding) {
  bramble::FileResult opened;
  const std::optional<bramble::RegularFileReader> file =
      bramble::RegularFileReader::Open(path, opened);
  if (!file) bramble::fuzz::Broken("the scratch file cannot be opened");
  bramble::TLogLineReader reader(*file, encoding);
  std::string line;
  while (reader.NextLine(line)) {
    const std::vector<std::string> fields = bramble::LogLineFields(line, encoding);
    if (fields.size() >= 2) {
      (void)bramble::ParseLogDateField(fields[0]);
      (void)bramble::ParseLogTimeField(fields[1]);
    }
    (void)bramble::LogRowFromFields(fields);
  }
  if (reader.Position() != file->Size()) bramble::fuzz::Broken("lines left unread");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& path = bramble::fuzz::BytesAsFile(bramble::fuzz::AsText(data, size));
  ReadRows(path, bramble::TLogTextEncoding::Utf16Le);
  ReadRows(path, bramble::TLogTextEncoding::Bytes);
  // One kilobyte: a tail that starts inside the file for the larger inputs.
  (void)bramble::LoadLastActions(path, 1);
  return 0;
}
