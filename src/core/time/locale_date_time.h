#pragma once

#include <string>

#include "platform/time/clock.h"

namespace bramble {

// A moment as the user reads it: the locale's short date, a blank and its long time; the time is
// left out at exact midnight. Reports and the schedule's texts use it.
std::string LocaleDateTimeText(const LocalDateTime& local);

}  // namespace bramble
