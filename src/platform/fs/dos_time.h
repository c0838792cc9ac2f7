#pragma once
// The packed local date-and-time of the FAT file system: the form in which file ages are compared.
// Two-second resolution, years 1980 to 2107.

#include <cstdint>
#include <optional>

#include "platform/time/clock.h"

namespace bramble {

// The "no time" answer. Only this exact value means failure: a stamp from 2044 on has the sign bit
// set, so callers must compare with it rather than test for a negative value.
constexpr std::int32_t kInvalidDosTime = -1;

// Date in the high 16 bits ((year - 1980) << 9 | month << 5 | day), time in the low 16 bits
// (hour << 11 | minute << 5 | second / 2). Milliseconds are dropped, odd seconds round down.
// kInvalidDosTime for a year outside 1980..2107 or fields that form no real date-time.
std::int32_t ToDosTime(const LocalDateTime& local);

// The local date-time of a packed stamp (weekday filled in, milliseconds 0); nothing when the
// fields form no real date-time, kInvalidDosTime included.
std::optional<LocalDateTime> FromDosTime(std::int32_t packed);

}  // namespace bramble
