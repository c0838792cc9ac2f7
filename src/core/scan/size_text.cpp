/*
 * Divides the count by 1024 once per unit and returns the text of the last unit whose value was
 * not below kEnough.
 */
#include "core/scan/size_text.h"

#include <clocale>
#include <cmath>

#include "core/text/format.h"

namespace bramble {
namespace {

constexpr double kEnough = 0.8;

double TruncatedToOneDecimal(double value) {
  return std::trunc(value * 10.0) / 10.0;
}

char DecimalSeparator() {
  const std::lconv* conventions = std::localeconv();
  const char* point = conventions != nullptr ? conventions->decimal_point : nullptr;
  return point != nullptr && point[0] != '\0' ? point[0] : '.';
}

std::string Fill(const char* format, double value) {
  const auto args = text::MakeFormatArgs(value);
  return text::FormatChecked(format, args, DecimalSeparator());
}

}  // namespace

std::string SizeToText(std::int64_t bytes) {
  const auto v = static_cast<double>(bytes);
  std::string text = Fill("%2.0f byte", v);
  // Truncated, not rounded: 900 bytes gives 0.878, truncated to 0.8, which just reaches kEnough,
  // so the text is "0.80 Kb".
  const double k = TruncatedToOneDecimal(v / 1024);
  if (k < kEnough) return text;
  text = Fill("%2.2f Kb", k);
  const double m = TruncatedToOneDecimal(k / 1024);
  if (m < kEnough) return text;
  text = Fill("%2.1f Mb", m);
  // Gb and Tb take the exact quotient, without truncation.
  const double g = m / 1024;
  if (g < kEnough) return text;
  text = Fill("%2.1f Gb", g);
  const double t = g / 1024;
  if (t < kEnough) return text;
  return Fill("%2.1f Tb", t);
}

}  // namespace bramble
