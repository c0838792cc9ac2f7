/*
 * Assembles the text of a trace line and the dated path of the trace file by plain string
 * concatenation.
 */
#include "core/logs/trace_line.h"

#include <cstdio>

namespace bramble {

std::string FormatWorkingSet(std::uint64_t bytes, std::string_view thousands_separator) {
  if (bytes == 0) return {};
  const std::string digits = std::to_string(bytes);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A separator goes before each digit that starts a group of three counted from the right, so
    // 1234567 becomes 1,234,567.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += thousands_separator;
    out += digits[i];
  }
  return out;
}

std::string ComposeTraceLine(std::string_view tag, std::string_view time_stamp,
                             std::string_view working_set, std::string_view event) {
  std::string line;
  line.reserve(tag.size() + time_stamp.size() + working_set.size() + event.size() + 6);
  line.append(tag).append(time_stamp).append(" | ").append(working_set).append(" | ");
  line.append(event);
  return line;
}

std::string TraceFilePath(std::string_view folder, std::string_view base_name,
                          const LocalDateTime& day) {
  char date[32];
  // The year is padded to four digits and the month and day to two, so names of the same base sort
  // by date.
  std::snprintf(date, sizeof date, "-%04d-%02d-%02d", day.year, day.month, day.day);
  std::string path(folder);
  path.append(base_name).append(date).append(".TXT");
  return path;
}

}  // namespace bramble
