/*
 * Walks a date-time pattern left to right: quoted text is copied, other non-letters are copied
 * with "/" swapped for the separator, and each run of one letter (case ignored) becomes one
 * zero-padded field. AppendField turns a letter and its run length into digits; letters it does
 * not know are copied as they stand.
 */
#include "core/logs/date_time_pattern.h"

#include <algorithm>

namespace bramble {
namespace {

char UpperAscii(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool IsAsciiLetter(char c) {
  const char upper = UpperAscii(c);
  return upper >= 'A' && upper <= 'Z';
}

void AppendNumber(std::string& out, int value, size_t min_digits) {
  const std::string digits = std::to_string(value);
  if (digits.size() < min_digits) out.append(min_digits - digits.size(), '0');
  out += digits;
}

// Appends the field of one run of a pattern letter; false for letters the language lacks.
bool AppendField(std::string& out, char token, size_t count, const LocalDateTime& t) {
  // Runs longer than two still pad to two digits: "ddd" on day 5 gives "05".
  const size_t two = std::min<size_t>(count, 2);
  switch (token) {
    case 'Y':
      // One or two letters give the year's last two digits (2024 gives "24"); three or more pad to
      // four.
      if (count <= 2) {
        AppendNumber(out, t.year % 100, 2);
      } else {
        AppendNumber(out, t.year, 4);
      }
      return true;
    case 'M':
      AppendNumber(out, t.month, two);
      return true;
    case 'D':
      AppendNumber(out, t.day, two);
      return true;
    case 'H':
      AppendNumber(out, t.hour, two);
      return true;
    case 'N':
      AppendNumber(out, t.minute, two);
      return true;
    case 'S':
      AppendNumber(out, t.second, two);
      return true;
    case 'Z':
      // Milliseconds pad to at most three digits: "z" on 7 gives "7", "zzz" gives "007".
      AppendNumber(out, t.millisecond, std::min<size_t>(count, 3));
      return true;
    default:
      return false;
  }
}

}  // namespace

std::string FormatDateTimeByPattern(std::string_view pattern, const LocalDateTime& moment,
                                    char date_separator) {
  std::string out;
  char last_letter = 0;
  size_t i = 0;
  while (i < pattern.size()) {
    const char c = pattern[i];
    if (c == '"' || c == '\'') {
      // An unclosed quote copies the rest of the pattern.
      const size_t close = pattern.find(c, i + 1);
      const size_t end = close == std::string_view::npos ? pattern.size() : close;
      out.append(pattern.substr(i + 1, end - i - 1));
      i = end == pattern.size() ? end : end + 1;
      continue;
    }
    if (!IsAsciiLetter(c)) {
      out += c == '/' ? date_separator : c;
      ++i;
      continue;
    }
    char token = UpperAscii(c);
    size_t count = 1;
    while (i + count < pattern.size() && UpperAscii(pattern[i + count]) == token) ++count;
    // "hh:mm" means minutes: an M right after an H (separators between do not count).
    if (token == 'M' && last_letter == 'H') token = 'N';
    // Every letter run updates this, so "hh:mm" sees H before M, while another letter between
    // them, such as "hh:ss:mm", keeps M as the month.
    last_letter = token;
    if (!AppendField(out, token, count, moment)) out.append(pattern.substr(i, count));
    i += count;
  }
  return out;
}

}  // namespace bramble
