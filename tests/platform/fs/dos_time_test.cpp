#include "platform/fs/dos_time.h"

#include <gtest/gtest.h>

namespace bramble {
namespace {

struct PackCase {
  LocalDateTime local;
  std::int32_t packed;
};

// Weekdays are the real ones so that unpacking must give back the same fields.
const PackCase kPackCases[] = {
    {{1979, 12, 31, 23, 59, 58, 0, 1}, kInvalidDosTime},
    {{1980, 1, 1, 0, 0, 0, 0, 2}, 0x00210000},
    {{2024, 2, 29, 13, 45, 17, 999, 4}, 0x585D6DA8},  // odd second and milliseconds round down
    {{2043, 12, 31, 23, 59, 59, 0, 4}, 0x7F9FBF7D},   // last stamp with the sign bit clear
    {{2044, 1, 1, 0, 0, 0, 0, 5}, static_cast<std::int32_t>(0x80210000u)},
    {{2107, 12, 31, 23, 59, 58, 0, 6}, static_cast<std::int32_t>(0xFF9FBF7Du)},
    {{2108, 1, 1, 0, 0, 0, 0, 0}, kInvalidDosTime},
    {{2023, 2, 29, 12, 0, 0, 0, 3}, kInvalidDosTime},
    {{2023, 13, 1, 12, 0, 0, 0, 3}, kInvalidDosTime},
    {{2023, 5, 1, 24, 0, 0, 0, 1}, kInvalidDosTime},
};

TEST(DosTime, PacksWithinTheFatYearsOnly) {
  for (const auto& c : kPackCases) {
    EXPECT_EQ(ToDosTime(c.local), c.packed) << c.local.year << "-" << c.local.month;
  }
}

TEST(DosTime, UnpackingGivesTheFieldsBackToTwoSeconds) {
  for (const auto& c : kPackCases) {
    // Rows that do not pack have no stamp to unpack.
    if (c.packed == kInvalidDosTime) continue;
    LocalDateTime expected = c.local;
    // The stamp keeps seconds in two-second steps: 17 comes back as 16, 59 as 58.
    expected.second -= expected.second % 2;
    expected.millisecond = 0;
    EXPECT_EQ(FromDosTime(c.packed), expected) << c.local.year << "-" << c.local.month;
  }
}

TEST(DosTime, UnpackingRefusesFieldsOfNoRealMoment) {
  const auto pack = [](unsigned date, unsigned time) {
    // The date holds years since 1980 << 9 | month << 5 | day, and the time holds hour << 11 |
    // minute << 5 | second / 2. So a field of 30 is second 60.
    return static_cast<std::int32_t>(date << 16 | time);
  };
  const std::int32_t bad[] = {
      kInvalidDosTime,
      0,                                       // month 0, day 0
      pack(43u << 9 | 2 << 5 | 29, 0),         // 2023-02-29
      pack(44u << 9 | 13 << 5 | 1, 0),         // month 13
      pack(44u << 9 | 1 << 5 | 1, 24u << 11),  // hour 24
      pack(44u << 9 | 1 << 5 | 1, 60u << 5),   // minute 60
      pack(44u << 9 | 1 << 5 | 1, 30u),        // second 60
  };
  // Each bad stamp must give nullopt, never a normalised moment.
  for (const auto packed : bad) EXPECT_EQ(FromDosTime(packed), std::nullopt) << packed;
}

}  // namespace
}  // namespace bramble
