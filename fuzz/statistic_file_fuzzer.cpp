// A statistics file: its UTF-16LE lines and their rows. A row read back from the bytes the writer
// makes of it is the same row.

#include <optional>
#include <string>
#include <vector>

#include "core/stats/statistic_file.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::u16string> lines =
      bramble::StatisticLines(bramble::fuzz::AsText(data, size), 64);
  std::vector<bramble::TStatisticRow> rows;
  for (const std::u16string& line : lines) {
    const std::optional<bramble::TStatisticRow> row = bramble::ParseStatisticRow(line);
    const std::optional<std::int64_t> index = bramble::StatisticRowIndex(line);
    if (row && (!index || *index != row->Index)) bramble::fuzz::Broken("row index differs");
    if (row) rows.push_back(*row);
  }
  const std::string written = bramble::StatisticRowsToUtf16Le(rows);
  const std::vector<std::u16string> written_lines = bramble::StatisticLines(written, rows.size());
  if (written_lines.size() != rows.size()) bramble::fuzz::Broken("written rows lost a line");
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const std::optional<bramble::TStatisticRow> again =
        bramble::ParseStatisticRow(written_lines[i]);
    if (!again || !(*again == rows[i])) bramble::fuzz::Broken("a written row reads back different");
  }
  return 0;
}
