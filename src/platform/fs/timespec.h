#pragma once
// Conversions between SystemTime and the system's time stamps, to the nanosecond.

#include <time.h>
#include <cstdint>

#include "platform/time/clock.h"

namespace bramble {

inline constexpr std::int64_t kNanosPerSecond = 1'000'000'000;

// A file system may hold any 64-bit second count; SystemTime spans only about 1677..2262. The
// bounds keep a whole second of room, so that a moment within them still converts to calendar time.
inline constexpr std::int64_t kMaxStampSeconds =
    SystemTime::duration::max().count() / kNanosPerSecond - 1;
inline constexpr std::int64_t kMinStampSeconds =
    SystemTime::duration::min().count() / kNanosPerSecond + 1;

inline SystemTime FromTimespec(std::int64_t seconds, std::int64_t nanoseconds) {
  return SystemTime(std::chrono::nanoseconds(seconds * kNanosPerSecond + nanoseconds));
}

inline struct timespec ToTimespec(SystemTime moment) {
  const std::int64_t nanos = moment.time_since_epoch().count();
  std::int64_t whole = nanos / kNanosPerSecond;
  std::int64_t rest = nanos % kNanosPerSecond;
  if (rest < 0) {  // tv_nsec must not be negative before 1970
    whole -= 1;
    rest += kNanosPerSecond;
  }
  return {static_cast<time_t>(whole), static_cast<long>(rest)};
}

}  // namespace bramble
