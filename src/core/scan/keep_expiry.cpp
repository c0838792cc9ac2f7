/*
 * Computes when a file stamped at a local time becomes old. IsOld asks KeepExpiry for the expiry
 * in CivilMilliseconds and compares now against it. KeepExpiry adds minutes for a keep time of 0
 * or less; otherwise it steps the date with AddKeepDays, whose unit steppers stop once the year
 * passes 9999, so the expiry is then none.
 */
#include "core/scan/keep_expiry.h"

#include <cstdlib>

#include "core/time/date_time.h"

namespace bramble {
namespace {

constexpr int kLastYear = 9999;
constexpr std::int64_t kMillisecondsPerMinute = 60'000;

int MonthLength(const CalendarDate& date) {
  return DaysInMonth(date.year, date.month);
}

}  // namespace

std::int64_t CivilMilliseconds(const LocalDateTime& local) {
  const std::int64_t of_day =
      ((local.hour * 60LL + local.minute) * 60LL + local.second) * 1000LL + local.millisecond;
  return DaysFromCivil(local.year, local.month, local.day) * kMillisecondsPerDay + of_day;
}

CalendarDate AddYears(CalendarDate date, std::int64_t years) {
  if (years <= 0) return date;
  // 29 February becomes 28 February even when the target year is a leap year; for example,
  // 2024-02-29 plus 4 years gives 2028-02-28.
  if (date.month == 2 && date.day == 29) date.day = 28;
  // Past the calendar the date only has to stay past it.
  date.year = years > kLastYear ? kLastYear + 1 : static_cast<int>(date.year + years);
  return date;
}

CalendarDate AddMonths(CalendarDate date, std::int64_t months) {
  for (std::int64_t i = 0; i < months && date.year <= kLastYear; ++i) {
    if (++date.month > 12) {
      date.month = 1;
      ++date.year;
    }
    // For example, 2023-01-31 plus one month gives 2023-02-28, and one more month gives
    // 2023-03-28, since the shortened day is kept.
    if (date.day > MonthLength(date)) date.day = MonthLength(date);
  }
  return date;
}

CalendarDate AddDays(CalendarDate date, std::int64_t days) {
  for (std::int64_t i = 0; i < days && date.year <= kLastYear; ++i) {
    if (++date.day > MonthLength(date)) {
      date.day = 1;
      date = AddMonths(date, 1);
    }
  }
  return date;
}

CalendarDate AddKeepDays(CalendarDate date, std::int32_t days) {
  // 730 days is 2 years and 720 is 24 months. 400 is neither multiple: 1 year, then 35 / 30 = 1
  // month, then 5 days.
  if (days % 365 == 0) return AddYears(date, days / 365);
  if (days % 30 == 0) return AddMonths(date, days / 30);
  date = AddYears(date, days / 365);
  date = AddMonths(date, days % 365 / 30);
  return AddDays(date, days % 365 % 30);
}

std::optional<std::int64_t> KeepExpiry(const LocalDateTime& stamp, std::int32_t keep_date) {
  if (keep_date <= 0) {
    // A keep time of -90 means 90 minutes after the stamp itself; 0 means the stamp itself.
    const std::int64_t minutes = std::llabs(static_cast<std::int64_t>(keep_date));
    return CivilMilliseconds(stamp) + minutes * kMillisecondsPerMinute;
  }
  const CalendarDate reached = AddKeepDays({stamp.year, stamp.month, stamp.day}, keep_date);
  if (reached.year > kLastYear) return std::nullopt;
  // This is midnight at the start of the day reached, whatever time of day the stamp had.
  return DaysFromCivil(reached.year, reached.month, reached.day) * kMillisecondsPerDay;
}

bool IsOld(const LocalDateTime& stamp, std::int32_t keep_date, const LocalDateTime& now) {
  const auto expiry = KeepExpiry(stamp, keep_date);
  return expiry && CivilMilliseconds(now) > *expiry;
}

}  // namespace bramble
