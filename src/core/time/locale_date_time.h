#pragma once

#include <string>

#include "platform/time/clock.h"

namespace bramble {

// A moment as the user reads it: the locale's short date, a blank and its long time; the time is
// left out at exact midnight. Reports and the schedule's texts use it.
std::string LocaleDateTimeText(const LocalDateTime& local);

// The date alone in the locale's short form, and the time alone in its long form (the log view's
// date and time columns).
std::string LocaleShortDateText(const LocalDateTime& local);
std::string LocaleLongTimeText(const LocalDateTime& local);

}  // namespace bramble
