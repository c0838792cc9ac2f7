#pragma once
// Floating-point texts of the checked formatter.
//
// A value is rounded half away from zero, starting from the shortest decimal that reads back as
// the same double, so 2.675 gives "2.68" and 0.125 gives "0.13" as a reader of the number expects.
// Infinities and NaN give "INF", "-INF" and "NAN". A result whose digits are all zero carries no
// minus sign.

#include <string>

namespace bramble::text {

// "-ddd.dd" with `decimals` digits after the separator (none and no separator for 0). A non-zero
// `thousands_separator` is put between groups of three digits of the integer part.
std::string FixedText(double value, int decimals, char decimal_separator,
                      char thousands_separator = '\0');

// "-d.ddd...E+ddd" with `significant_digits` digits in all (at least 1) and a signed exponent of
// at least three digits.
std::string ExponentText(double value, int significant_digits, char decimal_separator);

// The shorter form with at most `significant_digits` significant digits and no trailing zeros:
// fixed while the integer part fits in that many digits and the value is at least 0.0001,
// otherwise "d.dddE-7"-style (no plus sign, no padded exponent).
std::string GeneralText(double value, int significant_digits, char decimal_separator);

}  // namespace bramble::text
