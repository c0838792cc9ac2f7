/*
 * Writes, reads and marks the error log, a text file with one TAB-separated line per error. A line
 * starts with kNewErrorMark and holds the entry's locale date and time and memory figures in KB.
 * Reading keeps only lines whose date and time parse back to a moment after the given start. It
 * also reports whether any kept line still starts with the new mark. Marking rewrites the file
 * with the first character of each line replaced by kSentErrorMark.
 */
#include "core/errors/error_log.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "core/logs/trace_line.h"
#include "core/time/locale_date_time.h"
#include "platform/fs/append_file.h"
#include "platform/fs/atomic_file.h"

namespace bramble {
namespace {

std::string OrNotAvailable(const std::optional<std::string>& text) {
  return text && !text->empty() ? *text : std::string(kNotAvailable);
}

// Splits on both CR LF and LF endings. A last line without LF is kept, and an empty line between
// two breaks yields an empty entry.
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
  }
  return lines;
}

// Always gives at least one field: a line without a TAB gives itself, and "a\t" gives "a" and an
// empty field.
std::vector<std::string_view> SplitFields(std::string_view line) {
  std::vector<std::string_view> fields;
  for (std::size_t start = 0;;) {
    const std::size_t tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab == std::string_view::npos ? tab : tab - start));
    if (tab == std::string_view::npos) return fields;
    start = tab + 1;
  }
}

// strptime reads the whole text or nothing: trailing characters make the field unreadable.
bool ParseWhole(const std::string& text, const char* format, std::tm& tm) {
  const char* end = ::strptime(text.c_str(), format, &tm);
  return end && *end == '\0';
}

}  // namespace

std::string MemoryKbText(std::optional<std::uint64_t> bytes) {
  if (!bytes) return std::string(kNotAvailable);
  return FormatWorkingSet(*bytes / 1024) + " KB";
}

std::string ComposeErrorLogLine(const TErrorLogEntry& entry) {
  const TErrorLogFields fields = {
      std::string(1, kNewErrorMark),
      entry.ClassName,
      LocaleShortDateText(entry.Moment),
      LocaleLongTimeText(entry.Moment),
      entry.WindowName,
      entry.Message,
      OrNotAvailable(entry.Computer),
      OrNotAvailable(entry.User),
      std::string(),  // category and code belong to other kinds of entries
      std::string(),
      MemoryKbText(entry.TotalMemory),
      MemoryKbText(entry.FreeMemory),
      MemoryKbText(entry.WorkingSet),
      MemoryKbText(entry.PeakWorkingSet),
  };
  std::string line;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) line += '\t';
    line += fields[i];
  }
  // Breaks inside the message or window name are dropped so the entry stays on one line of the
  // file, which reading and marking rely on.
  std::erase_if(line, [](char c) { return c == '\r' || c == '\n'; });
  return line;
}

void AppendErrorLogLine(const std::string& log_path, std::string_view line) {
  std::string block(line);
  block += '\n';
  AppendToFile(log_path, block);
}

std::optional<SystemTime> ParseErrorLogMoment(std::string_view date, std::string_view time) {
  std::tm tm{};
  const std::string text = std::string(date) + " " + std::string(time);
  // The fields were written with the locale's forms; reading them back takes the same forms.
  if (!ParseWhole(text, "%x %X", tm)) return std::nullopt;
  // The parts are passed as a calendar year and a month counted from 1, hence the +1900 and +1 on
  // tm's fields.
  return FromLocal(
      {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, 0, 0});
}

std::optional<SystemTime> ParseStartDateText(std::string_view text) {
  std::tm tm{};
  // Unlike log moments, the start text has a fixed form: day.month.year followed by a 24-hour
  // time.
  if (!ParseWhole(std::string(text), "%d.%m.%Y %H:%M:%S", tm)) return std::nullopt;
  return FromLocal(
      {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, 0, 0});
}

TErrorLogListing ReadErrorLog(const std::string& log_path, SystemTime start) {
  TErrorLogListing listing;
  std::string text;
  if (!ReadWholeFile(log_path, text)) return listing;
  for (const std::string_view line : SplitLines(text)) {
    const std::vector<std::string_view> fields = SplitFields(line);
    // Lines without a date and time field are skipped, and so are errors at or before `start`.
    if (fields.size() < 4) continue;
    const std::optional<SystemTime> moment = ParseErrorLogMoment(fields[2], fields[3]);
    if (!moment || *moment <= start) continue;
    TErrorLogFields row;
    // Fields beyond the row's size are dropped, and missing ones stay empty.
    for (std::size_t i = 0; i < row.size() && i < fields.size(); ++i) row[i] = fields[i];
    if (line.starts_with(kNewErrorMark)) listing.NewErrorsExist = true;
    listing.Rows.push_back(std::move(row));
  }
  return listing;
}

bool MarkErrorLogSent(const std::string& log_path) {
  std::string text;
  if (!ReadWholeFile(log_path, text)) return false;
  std::string marked;
  marked.reserve(text.size());
  for (const std::string_view line : SplitLines(text)) {
    if (line.empty()) continue;
    marked += kSentErrorMark;
    // Drops the first character whatever it is, so a line already marked as sent gets the same
    // mark again.
    marked.append(line.substr(1));
    marked += '\n';
  }
  struct stat info {};
  // The rewritten file keeps the old permission bits and falls back to 0644 only when stat fails.
  const mode_t mode = ::stat(log_path.c_str(), &info) == 0 ? (info.st_mode & 0777) : 0644;
  return WriteFileAtomically(log_path, marked, mode);
}

}  // namespace bramble
