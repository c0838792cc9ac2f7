#pragma once

#include <cstdint>
#include <string>

namespace bramble {

// A byte count as a short text: " 5 byte", "1.50 Kb", "2.3 Mb", "1.0 Gb", "0.8 Tb"; each larger
// unit is taken once the value reaches 0.8 of it. The decimal separator is the locale's.
std::string SizeToText(std::int64_t bytes);

}  // namespace bramble
