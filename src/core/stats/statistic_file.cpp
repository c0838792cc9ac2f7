/*
 * Names the statistics files and converts their rows between UTF-16LE text and TStatisticRow.
 * Reading is lenient: StatisticLines splits on LF and drops CR, and ParseStatisticRow keeps only
 * the digits of each field. Both the index and the values pass DigitsOf's overflow check. Writing
 * emits decimal fields joined by TAB, with CR LF after each row.
 */
#include "core/stats/statistic_file.h"

#include <limits>

#include "core/logs/log_file_names.h"
#include "core/text/codec.h"

namespace bramble {
namespace {

constexpr std::size_t kFieldCount = 1 + kStatisticValueCount;

std::optional<std::int64_t> DigitsOf(std::u16string_view field) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  bool any = false;
  std::int64_t value = 0;
  // Non-digits are skipped, so "-5" reads as 5 and "1,024" as 1024.
  for (const char16_t unit : field) {
    if (unit < u'0' || unit > u'9') continue;
    const int digit = unit - u'0';
    // Checked before multiplying: at value 922337203685477580, a next digit of 7 gives exactly the
    // 64-bit maximum, while 8 exceeds it and returns nothing.
    if (value > (kMax - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
    any = true;
  }
  if (!any) return std::nullopt;
  return value;
}

}  // namespace

std::string DailyStatisticFileName(std::string_view statistic_path, std::string_view start_folder,
                                   int year, int month) {
  std::string name(statistic_path);
  name += FolderToFileName(start_folder);
  name += '_';
  name += std::to_string(year);
  name += '_';
  name += std::to_string(month);
  name += ".dat";
  return name;
}

std::string MonthlyStatisticFileName(std::string_view statistic_path, std::string_view start_folder,
                                     int year) {
  std::string name(statistic_path);
  name += FolderToFileName(start_folder);
  name += '_';
  name += std::to_string(year);
  name += ".dat";
  return name;
}

std::vector<std::u16string> StatisticLines(std::string_view utf16le_bytes, std::size_t max_lines) {
  std::vector<std::u16string> lines;
  std::u16string line;
  for (const char16_t unit : text::LeBytesToUtf16(utf16le_bytes)) {
    // The limit is checked at the next unit, so nothing after max_lines complete lines is scanned.
    // A last line without LF is never returned.
    if (lines.size() >= max_lines) break;
    if (unit == u'\r') continue;
    if (unit == u'\n') {
      lines.push_back(std::move(line));
      line.clear();
    } else {
      line += unit;
    }
  }
  return lines;
}

std::optional<TStatisticRow> ParseStatisticRow(std::u16string_view line) {
  TStatisticRow row;
  for (std::size_t field = 0; field < kFieldCount; ++field) {
    const std::size_t tab = line.find(u'\t');
    const std::optional<std::int64_t> value = DigitsOf(line.substr(0, tab));
    if (!value) return std::nullopt;
    if (field == 0) {
      row.Index = *value;
    } else {
      row.Values[field - 1] = *value;
    }
    // A line with fewer fields leaves the rest at zero, from TStatisticRow's value-initialized
    // Values.
    if (tab == std::u16string_view::npos) break;
    line.remove_prefix(tab + 1);
  }
  return row;
}

std::optional<std::int64_t> StatisticRowIndex(std::u16string_view line) {
  return DigitsOf(line.substr(0, line.find(u'\t')));
}

std::string StatisticRowsToUtf16Le(const std::vector<TStatisticRow>& rows) {
  std::string text;
  for (const TStatisticRow& row : rows) {
    text += std::to_string(row.Index);
    for (const std::int64_t value : row.Values) {
      text += '\t';
      text += std::to_string(value);
    }
    text += "\r\n";
  }
  return text::Utf8ToUtf16Le(text);
}

}  // namespace bramble
