/*
 * Opens the log and reads its last stretch as UTF-16LE. It splits each line into fields and turns
 * the fields into a table row. A line that has fields but gives no row is counted and passed to
 * BadLineRow, which raises an event and may add a warning row in its place.
 */
#include "core/logview/last_actions.h"

#include <cstdint>

#include "core/logview/log_line_reader.h"
#include "core/logview/log_row_parse.h"
#include "core/notify/event_list.h"
#include "core/notify/notify_event.h"
#include "core/text/language.h"
#include "platform/fs/regular_file_reader.h"

namespace bramble {
namespace {

// The row a bad line gives, with its event, or nothing once two warnings were shown.
std::optional<TLogRow> BadLineRow(int bad_lines, const std::string& log_file) {
  if (bad_lines <= 2) {
    NotifyEvent(ecErrorReadingLog, log_file);
    TLogRow row = LogWarningRow(kMarkReadError, LanguageText(kTextErrorReadingLog));
    return row;
  }
  if (bad_lines == 3) {
    NotifyEvent(ecLogDamaged, log_file);
    return LogWarningRow(kMarkWarning, LanguageText(kTextLogDamaged), log_file);
  }
  return std::nullopt;
}

}  // namespace

std::vector<TLogRow> LoadLastActions(const std::string& log_file, int kilobytes) {
  std::vector<TLogRow> rows;
  FileResult opened;
  const std::optional<RegularFileReader> file = RegularFileReader::Open(log_file, opened);
  if (!file) return rows;
  // A negative size counts as 0. The cast to 64 bits comes before the multiplication, so a large
  // kilobyte count does not overflow int.
  const std::int64_t tail = static_cast<std::int64_t>(kilobytes < 0 ? 0 : kilobytes) * 1024;
  const bool cut = file->Size() > tail;
  TLogLineReader reader(*file, TLogTextEncoding::Utf16Le,
                        cut ? static_cast<std::uint64_t>(file->Size() - tail) : 0);
  // After a cut, reading starts mid-line, so the partial first line is skipped.
  if (cut) reader.SkipPastLineFeed();
  int bad_lines = 0;
  std::string line;
  while (reader.NextLine(line)) {
    const std::vector<std::string> fields = LogLineFields(line, TLogTextEncoding::Utf16Le);
    // Lines without fields are skipped and are not counted as bad.
    if (fields.empty()) continue;
    std::optional<TLogRow> row = LogRowFromFields(fields);
    if (!row) row = BadLineRow(++bad_lines, log_file);
    if (row) rows.push_back(std::move(*row));
  }
  // A single row is discarded too, as the panel shows titles only below two rows.
  if (rows.size() < 2) rows.clear();
  return rows;
}

}  // namespace bramble
