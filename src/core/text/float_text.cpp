/*
 * Formats a double as fixed, exponent or general text through one decimal form. ShortestDecimal
 * takes the shortest round-trip digits from std::to_chars, and RoundToLength cuts them to the
 * length the format needs. The writers then read digits back through DigitAt, which supplies '0'
 * past either end, so no padding zeros are ever stored.
 */
#include "core/text/float_text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace bramble::text {
namespace {

// value = 0.<digits> x 10^point; `digits` has no leading or trailing zeros and is empty for zero.
struct Decimal {
  bool negative = false;
  std::string digits;
  // Decimal exponent: 1234.5 is digits "12345" with point 4, and 0.001 is "1" with point -2.
  int point = 0;
};

void DropTrailingZeros(Decimal& decimal) {
  while (!decimal.digits.empty() && decimal.digits.back() == '0') decimal.digits.pop_back();
  // Zero has a single form, no digits and point 0, which the writers detect with digits.empty().
  if (decimal.digits.empty()) decimal.point = 0;
}

// The shortest decimal that reads back as `value` ("1.2345e+03" from to_chars).
Decimal ShortestDecimal(double value) {
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  const std::string_view text(buffer, static_cast<size_t>(result.ptr - buffer));

  Decimal decimal;
  size_t i = 0;
  if (text[i] == '-') {
    decimal.negative = true;
    ++i;
  }
  for (; i < text.size() && text[i] != 'e'; ++i) {
    if (text[i] != '.') decimal.digits.push_back(text[i]);
  }
  ++i;  // 'e'
  // std::from_chars takes no leading '+', so the exponent's sign character is read here and
  // parsing starts one past it.
  const bool negative_exponent = text[i] == '-';
  int exponent = 0;
  std::from_chars(text.data() + i + 1, text.data() + text.size(), exponent);
  if (negative_exponent) exponent = -exponent;

  // d.ddd x 10^e equals 0.dddd x 10^(e+1).
  decimal.point = exponent + 1;
  // Zero comes out as "0e+00"; clearing it here gives the zero form.
  if (decimal.digits == "0") decimal.digits.clear();
  DropTrailingZeros(decimal);
  return decimal;
}

// Keeps the first `keep` digits, rounding half away from zero.
void RoundToLength(Decimal& decimal, int keep) {
  if (keep >= static_cast<int>(decimal.digits.size())) return;
  // point + decimals below zero means the value lies under half of the last kept place (0.0001
  // with 2 decimals gives keep -1), so it rounds to zero.
  if (keep < 0) {
    decimal.digits.clear();
    decimal.point = 0;
    return;
  }
  // Only the first dropped digit decides: 0.125 to two decimals keeps "12", sees '5' and becomes
  // "13".
  const bool round_up = decimal.digits[static_cast<size_t>(keep)] >= '5';
  decimal.digits.resize(static_cast<size_t>(keep));
  if (round_up) {
    int i = keep - 1;
    for (; i >= 0 && decimal.digits[static_cast<size_t>(i)] == '9'; --i) {
      decimal.digits[static_cast<size_t>(i)] = '0';
    }
    // Every kept digit was 9, or keep was 0: 9.99 to one decimal becomes "100" with point 2,
    // trimmed to "1", that is 10.
    if (i < 0) {
      decimal.digits.insert(decimal.digits.begin(), '1');
      ++decimal.point;
    } else {
      ++decimal.digits[static_cast<size_t>(i)];
    }
  }
  DropTrailingZeros(decimal);
}

char DigitAt(const Decimal& decimal, int index) {
  if (index < 0 || index >= static_cast<int>(decimal.digits.size())) return '0';
  return decimal.digits[static_cast<size_t>(index)];
}

std::string SignText(const Decimal& decimal) {
  // Empty digits mean zero, so -0.001 rounded to "0.00" prints no minus.
  return decimal.negative && !decimal.digits.empty() ? "-" : "";
}

std::string IntegerPart(const Decimal& decimal, char thousands_separator) {
  if (decimal.point <= 0) return "0";
  std::string integer;
  for (int i = 0; i < decimal.point; ++i) {
    // A separator goes before each digit that has a multiple of three digits after it: point 7
    // gives "1,234,567".
    if (thousands_separator != '\0' && i > 0 && (decimal.point - i) % 3 == 0) {
      integer.push_back(thousands_separator);
    }
    integer.push_back(DigitAt(decimal, i));
  }
  return integer;
}

std::string NonFiniteText(double value) {
  if (std::isnan(value)) return "NAN";
  return value < 0 ? "-INF" : "INF";
}

}  // namespace

std::string FixedText(double value, int decimals, char decimal_separator,
                      char thousands_separator) {
  if (!std::isfinite(value)) return NonFiniteText(value);
  Decimal decimal = ShortestDecimal(value);
  // Keeps the digits up to `decimals` places after the point; 0.005 with 2 decimals gives keep 0
  // and still rounds up to "1" with point -1.
  RoundToLength(decimal, decimal.point + decimals);

  std::string text = SignText(decimal) + IntegerPart(decimal, thousands_separator);
  if (decimals > 0) {
    text.push_back(decimal_separator);
    for (int i = 0; i < decimals; ++i) text.push_back(DigitAt(decimal, decimal.point + i));
  }
  return text;
}

std::string ExponentText(double value, int significant_digits, char decimal_separator) {
  if (!std::isfinite(value)) return NonFiniteText(value);
  const int digits = significant_digits < 1 ? 1 : significant_digits;
  Decimal decimal = ShortestDecimal(value);
  RoundToLength(decimal, digits);
  const int exponent = decimal.digits.empty() ? 0 : decimal.point - 1;

  std::string text = SignText(decimal);
  text.push_back(DigitAt(decimal, 0));
  if (digits > 1) {
    text.push_back(decimal_separator);
    for (int i = 1; i < digits; ++i) text.push_back(DigitAt(decimal, i));
  }
  text += exponent < 0 ? "E-" : "E+";
  const std::string exponent_digits = std::to_string(std::abs(exponent));
  // Pads the exponent to three digits: 3 becomes "E+003".
  text.append(exponent_digits.size() < 3 ? 3 - exponent_digits.size() : 0, '0');
  return text + exponent_digits;
}

std::string GeneralText(double value, int significant_digits, char decimal_separator) {
  if (!std::isfinite(value)) return NonFiniteText(value);
  const int digits = significant_digits < 1 ? 1 : significant_digits;
  Decimal decimal = ShortestDecimal(value);
  RoundToLength(decimal, digits);
  if (decimal.digits.empty()) return "0";

  const int size = static_cast<int>(decimal.digits.size());
  std::string text = SignText(decimal);
  // Scientific when the integer part needs more digits than allowed or the value is below 0.0001:
  // 123456 with 3 digits becomes "123" with point 6, giving "1.23E5".
  if (decimal.point > digits || decimal.point < -3) {
    text.push_back(decimal.digits[0]);
    if (size > 1) {
      text.push_back(decimal_separator);
      text.append(decimal.digits, 1);
    }
    return text + "E" + std::to_string(decimal.point - 1);
  }
  text += IntegerPart(decimal, '\0');
  if (size > decimal.point) {
    text.push_back(decimal_separator);
    // A negative point makes DigitAt supply the leading zeros: 0.0001 (point -3) gives "0.0001".
    for (int i = decimal.point; i < size; ++i) text.push_back(DigitAt(decimal, i));
  }
  return text;
}

}  // namespace bramble::text
