#include <gtest/gtest.h>
#include <time.h>

#include <chrono>
#include <ctime>
#include <string>
#include <vector>

#include "platform/time/clock.h"
#include "support/scoped_variable.h"

namespace bramble {
namespace {

using namespace std::chrono;

LocalDateTime LibraryLocal(std::time_t seconds, int millisecond) {
  std::tm tm{};
  localtime_r(&seconds, &tm);
  return LocalDateTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,  tm.tm_hour,
                       tm.tm_min,         tm.tm_sec,     millisecond, tm.tm_wday};
}

long OffsetAt(std::time_t seconds) {
  std::tm tm{};
  localtime_r(&seconds, &tm);
  return tm.tm_gmtoff;
}

void ExpectSameAsLibrary(std::time_t seconds, const std::string& zone) {
  const SystemTime moment = SystemTime(std::chrono::seconds(seconds)) + milliseconds(250);
  EXPECT_EQ(ToLocal(moment), LibraryLocal(seconds, 250)) << zone << " at " << seconds;
}

// Every moment the zone's offset changes between `from` and `to`, to the second.
std::vector<std::time_t> OffsetChanges(std::time_t from, std::time_t to) {
  constexpr std::time_t kStep = 6 * 3600;
  std::vector<std::time_t> changes;
  for (std::time_t t = from; t < to; t += kStep) {
    if (OffsetAt(t) == OffsetAt(t + kStep)) continue;
    std::time_t before = t;  // offset as at t
    std::time_t after = t + kStep;
    while (after - before > 1) {
      const std::time_t middle = before + (after - before) / 2;
      (OffsetAt(middle) == OffsetAt(t) ? before : after) = middle;
    }
    changes.push_back(after);
  }
  return changes;
}

// Local time comes from a cache of each hour's offset: it must give what the C library gives in
// every zone, at the seconds around every change of offset (summer time of an hour and of half an
// hour, zones a quarter of an hour off, a skipped day), with leap seconds, and before 1970.
TEST(LocalTimeTest, AgreesWithTheCLibraryAroundEveryChangeOfOffset) {
  const std::time_t from = -2'208'988'800;  // 1900-01-01
  const std::time_t to = 4'102'444'800;     // 2100-01-01
  for (const std::string zone :
       {"Europe/Berlin", "Australia/Lord_Howe", "America/St_Johns", "Asia/Kathmandu",
        "Pacific/Apia", "right/Europe/Berlin", "EST5EDT,M3.2.0,M11.1.0", "UTC"}) {
    const testing::ScopedTimeZone scoped(zone);
    for (const std::time_t change : OffsetChanges(from, to)) {
      for (const std::time_t near :
           {change - 3601, change - 1, change, change + 1, change + 3599}) {
        ExpectSameAsLibrary(near, zone);
      }
    }
    // Seconds spread over two centuries, in an order that makes the cache's slots change hands.
    for (std::time_t t = from; t < to; t += 86'400 * 5 + 3'607) ExpectSameAsLibrary(t, zone);
  }
}

TEST(LocalTimeTest, ALeapSecondIsShownAsTheCLibraryShowsIt) {
  const testing::ScopedTimeZone scoped("right/UTC");
  // Around the leap second at the end of 2016 (its count of seconds includes the leap seconds).
  const std::time_t end_of_2016 = 1'483'228'800;
  int leap_seconds_seen = 0;
  for (std::time_t t = end_of_2016; t <= end_of_2016 + 60; ++t) {
    ExpectSameAsLibrary(t, "right/UTC");
    if (LibraryLocal(t, 0).second == 60) ++leap_seconds_seen;
  }
  EXPECT_EQ(leap_seconds_seen, 1);
}

TEST(LocalTimeTest, AnotherZoneSettingIsNotAnsweredFromTheLastOnesHours) {
  const std::time_t summer_noon = 1'719'835'200;  // 2024-07-01 12:00 UTC
  {
    const testing::ScopedTimeZone scoped("Europe/Berlin");
    EXPECT_EQ(ToLocal(SystemTime(seconds(summer_noon))).hour, 14);
  }
  {
    const testing::ScopedTimeZone scoped("America/St_Johns");
    EXPECT_EQ(ToLocal(SystemTime(seconds(summer_noon))).hour, 9);
    EXPECT_EQ(ToLocal(SystemTime(seconds(summer_noon))).minute, 30);
  }
}

}  // namespace
}  // namespace bramble
