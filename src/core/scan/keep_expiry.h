#pragma once
// The age test: from a file's time stamp and the job's keep time, the moment after which the file
// is old. Times are local civil times, as the job's user thinks of them.
//
// A positive keep time counts days and is added on the calendar (years, then months, then days),
// the result being midnight at the start of the day reached; a keep time of 0 or less is minus a
// count of minutes added to the stamp itself.

#include <cstdint>
#include <optional>

#include "platform/time/clock.h"

namespace bramble {

// A local civil time as milliseconds since 1899-12-30 00:00, with no time-zone arithmetic.
std::int64_t CivilMilliseconds(const LocalDateTime& local);

struct CalendarDate {
  int year = 0;
  int month = 0;
  int day = 0;

  friend bool operator==(const CalendarDate&, const CalendarDate&) = default;
};

// One unit at a time: a year turns 29 February into 28 February first; a month keeps the day
// unless the new month is shorter, where it becomes that month's last day.
CalendarDate AddYears(CalendarDate date, std::int64_t years);
CalendarDate AddMonths(CalendarDate date, std::int64_t months);
CalendarDate AddDays(CalendarDate date, std::int64_t days);

// The date reached from `date` by a keep time of `days` (> 0): whole years when it is a multiple
// of 365, else whole months when a multiple of 30, else years, months and days.
CalendarDate AddKeepDays(CalendarDate date, std::int32_t days);

// The moment (CivilMilliseconds) after which a file stamped `stamp` is old; nothing when that
// lies past the calendar's end, so the file is never old.
std::optional<std::int64_t> KeepExpiry(const LocalDateTime& stamp, std::int32_t keep_date);

// Old when `now` is later than the expiry; equal is not old.
bool IsOld(const LocalDateTime& stamp, std::int32_t keep_date, const LocalDateTime& now);

}  // namespace bramble
