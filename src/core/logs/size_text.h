#pragma once

#include <cstdint>
#include <string>

namespace bramble {

// A byte count as a short text: "%2.0f byte", "%2.2f Kb", "%2.1f Mb", "%2.1f Gb" or "%2.1f Tb",
// the biggest unit in which the value is at least 0.8 (kilobytes and megabytes cut to one
// decimal before the test). The first form uses the locale's decimal separator.
std::string SizeToText(std::int64_t bytes);
std::string SizeToText(std::int64_t bytes, char decimal_separator);

}  // namespace bramble
