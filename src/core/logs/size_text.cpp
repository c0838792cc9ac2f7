/*
 * Divides a byte count by 1024 at each step and formats it in the first unit where the next larger
 * value falls below 0.8. The separator is either the one passed in or the locale's.
 */
#include "core/logs/size_text.h"

#include <array>
#include <cmath>

#include "core/text/format.h"
#include "platform/locale/locale_numbers.h"

namespace bramble {
namespace {

constexpr double kStep = 1024.0;
constexpr double kShowFrom = 0.8;

double TruncateToOneDecimal(double value) {
  return std::trunc(value * 10.0) / 10.0;
}

std::string Formatted(std::string_view format, double value, char decimal_separator) {
  const std::array<text::FormatArg, 1> args{text::FormatArg(value)};
  return text::FormatChecked(format, args, decimal_separator);
}

}  // namespace

std::string SizeToText(std::int64_t bytes) {
  return SizeToText(bytes, LocaleDecimalSeparator());
}

std::string SizeToText(std::int64_t bytes, char decimal_separator) {
  const auto value = static_cast<double>(bytes);
  // For example, 900 bytes gives 0.8789, cut to 0.8. That is not below 0.8, and mega is cut to 0,
  // so the result is "0.80 Kb". 800 bytes gives 0.7 and is shown as "800 byte".
  const double kilo = TruncateToOneDecimal(value / kStep);
  if (kilo < kShowFrom) return Formatted("%2.0f byte", value, decimal_separator);
  const double mega = TruncateToOneDecimal(kilo / kStep);
  if (mega < kShowFrom) return Formatted("%2.2f Kb", kilo, decimal_separator);
  // giga and tera are not cut to one decimal, but they start from the mega value that already was.
  const double giga = mega / kStep;
  if (giga < kShowFrom) return Formatted("%2.1f Mb", mega, decimal_separator);
  const double tera = giga / kStep;
  if (tera < kShowFrom) return Formatted("%2.1f Gb", giga, decimal_separator);
  return Formatted("%2.1f Tb", tera, decimal_separator);
}

}  // namespace bramble
