/*
 * Packs and unpacks FAT date-times. Every field is checked against the civil calendar in both
 * directions, so only real date-times pass.
 */
#include "platform/fs/dos_time.h"

#include <chrono>

namespace bramble {
namespace {

constexpr int kFirstYear = 1980;
constexpr int kLastYear = 2107;

std::chrono::year_month_day CivilDate(int year, int month, int day) {
  return {std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
          std::chrono::day(static_cast<unsigned>(day))};
}

// Callers pass years of the FAT range only, so the civil date cannot overflow.
bool IsRealDateTime(int year, int month, int day, int hour, int minute, int second) {
  // The range checks come first so that the unsigned casts in CivilDate never receive negative
  // values.
  if (month < 1 || month > 12 || day < 1 || day > 31) return false;
  return CivilDate(year, month, day).ok() && hour >= 0 && hour <= 23 && minute >= 0 &&
         minute <= 59 && second >= 0 && second <= 59;
}

int WeekdayOf(int year, int month, int day) {
  const std::chrono::sys_days days{CivilDate(year, month, day)};
  return static_cast<int>(std::chrono::weekday(days).c_encoding());
}

}  // namespace

std::int32_t ToDosTime(const LocalDateTime& local) {
  if (local.year < kFirstYear || local.year > kLastYear) return kInvalidDosTime;
  if (!IsRealDateTime(local.year, local.month, local.day, local.hour, local.minute, local.second)) {
    return kInvalidDosTime;
  }
  const auto date =
      static_cast<std::uint32_t>((local.year - kFirstYear) << 9 | local.month << 5 | local.day);
  const auto time =
      static_cast<std::uint32_t>(local.hour << 11 | local.minute << 5 | local.second / 2);
  // The bit pattern is the value: years from 2044 on come out negative.
  return static_cast<std::int32_t>(date << 16 | time);
}

std::optional<LocalDateTime> FromDosTime(std::int32_t packed) {
  const auto bits = static_cast<std::uint32_t>(packed);
  const auto field = [bits](int shift, std::uint32_t mask) {
    return static_cast<int>(bits >> shift & mask);
  };
  // Seven year bits reach at most 1980 + 127 = 2107. All bits set, as in kInvalidDosTime, give
  // month 15, which IsRealDateTime rejects.
  const int year = kFirstYear + field(25, 0x7F);
  const int month = field(21, 0x0F);
  const int day = field(16, 0x1F);
  const int hour = field(11, 0x1F);
  const int minute = field(5, 0x3F);
  const int second = field(0, 0x1F) * 2;
  if (!IsRealDateTime(year, month, day, hour, minute, second)) return std::nullopt;
  return LocalDateTime{year, month, day, hour, minute, second, 0, WeekdayOf(year, month, day)};
}

}  // namespace bramble
