/*
 * Reads a time of day at fixed UTF-16 positions, padding short texts so that missing seconds and
 * milliseconds read as zeros.
 */
#include "core/time/time_text.h"

#include <initializer_list>

#include "core/text/codec.h"

namespace bramble {
namespace {

bool IsDigit(char16_t c) {
  return c >= u'0' && c <= u'9';
}

bool DigitsAt(std::u16string_view text, std::initializer_list<std::size_t> positions) {
  for (const std::size_t position : positions) {
    if (!IsDigit(text[position])) return false;
  }
  return true;
}

int NumberAt(std::u16string_view text, std::size_t position, std::size_t count) {
  int value = 0;
  for (std::size_t i = position; i < position + count; ++i) value = value * 10 + (text[i] - u'0');
  return value;
}

}  // namespace

std::optional<LocalDateTime> ParseTimeText(std::string_view utf8) {
  std::u16string text = text::Utf8ToUtf16(utf8);
  // Only the digit positions are checked, never the separators. "12:34" becomes "12:34.00" and
  // later "12:34.00.000", so seconds and milliseconds read 0. "12:34:5" fails, because position 7
  // becomes '.'.
  if (text.size() < 5 || !DigitsAt(text, {0, 1, 3, 4})) return std::nullopt;
  if (text.size() < 8) text += u".00";
  if (!DigitsAt(text, {6, 7})) return std::nullopt;
  LocalDateTime time;
  time.hour = NumberAt(text, 0, 2);
  time.minute = NumberAt(text, 3, 2);
  time.second = NumberAt(text, 6, 2);
  if (text.size() < 12) text += u".000";
  // "12:34:56.7" pads to "12:34:56.7.000", where position 10 is '.', so milliseconds read 999.
  time.millisecond = DigitsAt(text, {9, 10, 11}) ? NumberAt(text, 9, 3) : 999;
  if (time.hour > 23 || time.minute > 59 || time.second > 59) return std::nullopt;
  return time;
}

}  // namespace bramble
