/*
 * Checks the calendar arithmetic and the log texts of the date-time module. Day numbers count from
 * 30 December 1899 as day 0. The fixed cases show that the eighth LocalDateTime field is the
 * weekday, with Sunday as 0.
 */
#include "core/time/date_time.h"

#include <gtest/gtest.h>

namespace bramble {
namespace {

TEST(DateTime, EpochAndKnownDays) {
  EXPECT_EQ(DaysFromCivil(1899, 12, 30), 0);
  EXPECT_EQ(DaysFromCivil(1900, 1, 1), 2);
  EXPECT_EQ(DaysFromCivil(2000, 1, 1), 36526);
  EXPECT_EQ(DaysFromCivil(1980, 1, 1), 29221);
}

TEST(DateTime, EncodeDecodeRoundTripsToTheMillisecond) {
  const LocalDateTime cases[] = {
      {2013, 3, 5, 14, 7, 9, 120, 2},   {2000, 2, 29, 23, 59, 59, 999, 2},
      {1980, 1, 1, 0, 0, 0, 0, 2},      {2107, 12, 31, 12, 0, 0, 1, 6},
      {1899, 12, 30, 0, 0, 0, 0, 6},    {2026, 12, 12, 21, 48, 31, 500, 6},
  };
  for (const auto& local : cases) {
    // Each case must survive an encode and a decode unchanged, milliseconds and weekday included.
    // The log date is printed on failure.
    EXPECT_EQ(DecodeDateTime(EncodeDateTime(local)), local) << FormatLogDate(local);
  }
}

TEST(DateTime, LogTexts) {
  const LocalDateTime t{2013, 3, 5, 4, 7, 9, 12, 2};
  EXPECT_EQ(FormatLogDate(t), "05.03.2013");
  EXPECT_EQ(FormatLogTime(t), "04:07:09.012");
}

TEST(DateTime, LocalNowFollowsTheInstalledClock) {
  ManualClock clock;
  SetLocal(clock, {2024, 2, 29, 10, 30, 0, 250, 0});
  SetClock(&clock);
  const auto now = LocalNowFields();
  SetClock(nullptr);
  // The clock was set with weekday 0, yet 4 comes back: 29 February 2024 is a Thursday, so the
  // weekday is worked out from the date.
  EXPECT_EQ(now, (LocalDateTime{2024, 2, 29, 10, 30, 0, 250, 4}));
}

TEST(DateTime, DaysInMonthAndValidity) {
  EXPECT_EQ(DaysInMonth(2024, 2), 29);
  // 1900 is divisible by 100 but not by 400, so it is no leap year; 2000 is divisible by 400 and
  // is one.
  EXPECT_EQ(DaysInMonth(1900, 2), 28);
  EXPECT_EQ(DaysInMonth(2000, 2), 29);
  EXPECT_FALSE(IsValidDate(2023, 2, 29));
  EXPECT_FALSE(IsValidDate(2023, 13, 1));
  EXPECT_TRUE(IsValidDate(2023, 12, 31));
}

}  // namespace
}  // namespace bramble
