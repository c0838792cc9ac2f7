#include "core/scan/keep_expiry.h"

#include <gtest/gtest.h>

#include <climits>

namespace bramble {
namespace {

LocalDateTime At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                 int millisecond = 0) {
  return LocalDateTime{year, month, day, hour, minute, second, millisecond, 0};
}

TEST(KeepExpiry, CalendarStepsOneUnitAtATime) {
  const struct {
    CalendarDate from;
    std::int32_t days;
    CalendarDate to;
  } cases[] = {
      {{2023, 1, 31}, 30, {2023, 2, 28}},  // a missing day becomes the month's last
      {{2024, 1, 31}, 30, {2024, 2, 29}},
      {{2023, 1, 31}, 60, {2023, 3, 28}},  // and stays there for the next month
      {{2012, 2, 29}, 365, {2013, 2, 28}},
      {{2012, 2, 29}, 1460, {2016, 2, 28}},  // 28 February first, even into a leap year
      {{2023, 1, 10}, 400, {2024, 2, 15}},   // one year, one month, five days
      {{2023, 12, 31}, 1, {2024, 1, 1}},
      {{2023, 12, 15}, 30, {2024, 1, 15}},
      {{2024, 2, 28}, 2, {2024, 3, 1}},
      {{2023, 5, 31}, 396, {2024, 7, 1}},  // a year, a month (to 30 June), a day
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AddKeepDays(c.from, c.days), c.to)
        << c.from.year << "-" << c.from.month << "-" << c.from.day << " + " << c.days;
  }
}

TEST(KeepExpiry, OldOnlyAfterTheExpiryMoment) {
  const struct {
    LocalDateTime stamp;
    std::int32_t keep;
    LocalDateTime now;
    bool old;
  } cases[] = {
      // Days: midnight at the start of the day reached, then any later moment.
      {At(2024, 5, 10, 15), 1, At(2024, 5, 10, 23, 59, 59, 999), false},
      {At(2024, 5, 10, 15), 1, At(2024, 5, 11), false},
      {At(2024, 5, 10, 15), 1, At(2024, 5, 11, 0, 0, 0, 1), true},
      {At(2023, 1, 31, 12), 30, At(2023, 2, 28, 0, 0, 1), true},
      {At(2023, 1, 31, 12), 30, At(2023, 2, 27, 23, 59, 59), false},
      // Minutes: the stamp plus the minutes, time of day kept.
      {At(2024, 5, 10, 10), -60, At(2024, 5, 10, 11), false},
      {At(2024, 5, 10, 10), -60, At(2024, 5, 10, 11, 0, 1), true},
      {At(2024, 5, 10, 23, 30), -60, At(2024, 5, 11, 0, 30, 0, 1), true},
      // No keep time: old as soon as the clock is past the stamp.
      {At(2024, 5, 10, 10), 0, At(2024, 5, 10, 10), false},
      {At(2024, 5, 10, 10), 0, At(2024, 5, 10, 10, 0, 0, 1), true},
      {At(2024, 5, 10, 10), 0, At(2024, 5, 9), false},
      // Keep times past the calendar's end never expire; the longest minute count still does.
      {At(1980, 1, 1), INT_MAX, At(9999, 12, 31, 23, 59, 59), false},
      {At(1980, 1, 1), 3'650'000, At(9999, 12, 31, 23, 59, 59), false},
      {At(1980, 1, 1), INT_MIN, At(6063, 1, 23, 2, 8), false},
      {At(1980, 1, 1), INT_MIN, At(6063, 1, 23, 2, 8, 0, 1), true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsOld(c.stamp, c.keep, c.now), c.old)
        << "keep " << c.keep << " now " << c.now.year << "-" << c.now.month << "-" << c.now.day
        << " " << c.now.hour << ":" << c.now.minute << ":" << c.now.second << "."
        << c.now.millisecond;
  }
}

}  // namespace
}  // namespace bramble
