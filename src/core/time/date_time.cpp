/*
 * Converts between civil dates and the day-count doubles of date_time.h through a day count from
 * 1970-01-01 that kEpochOffset shifts, and writes the fixed log stamps. Decoding rounds the double
 * to whole milliseconds before it splits days from the time of day, so a value just below a whole
 * second shows as that second.
 */
#include "core/time/date_time.h"

#include <cmath>
#include <cstdio>

namespace bramble {
namespace {

// 1899-12-30 in days since 1970-01-01.
constexpr std::int64_t kEpochOffset = -25569;

// Howard Hinnant's days_from_civil / civil_from_days (public domain algorithms).
std::int64_t DaysFromUnixEpoch(std::int64_t y, unsigned m, unsigned d) {
  // Counting years from March puts the leap day at the end of the year, and the era division
  // floors for years before 0. Traced for 1970-01-01, the sum comes to 719468, so that date
  // returns 0.
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void CivilFromUnixDays(std::int64_t z, int& year, int& month, int& day) {
  z += 719468;
  // The inverse uses the same March-based eras, and the last line adds the year back for January
  // and February.
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(y + (month <= 2));
}

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

}  // namespace

std::int64_t DaysFromCivil(int year, int month, int day) {
  // The offset is negative, so subtracting it gives 0 for 1899-12-30 and 25569 for 1970-01-01.
  return DaysFromUnixEpoch(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) -
         kEpochOffset;
}

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// A day past the month's end fails through DaysInMonth, which gives 0 for a month out of range.
bool IsValidDate(int year, int month, int day) {
  return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
         day <= DaysInMonth(year, month);
}

TDateTime EncodeDateTime(const LocalDateTime& local) {
  const auto days = static_cast<double>(DaysFromCivil(local.year, local.month, local.day));
  const double ms_of_day =
      ((local.hour * 60.0 + local.minute) * 60.0 + local.second) * 1000.0 + local.millisecond;
  // Example: 1899-12-30 12:00 gives 0 + 43,200,000 / 86,400,000 = 0.5. The fraction is added
  // whatever the sign of the days.
  return days + ms_of_day / static_cast<double>(kMillisecondsPerDay);
}

LocalDateTime DecodeDateTime(TDateTime value) {
  const auto total_ms = static_cast<std::int64_t>(std::llround(value * kMillisecondsPerDay));
  std::int64_t days = total_ms / kMillisecondsPerDay;
  std::int64_t ms = total_ms % kMillisecondsPerDay;
  // Integer division truncates toward zero, so a negative remainder borrows a day: -0.25 gives
  // -21,600,000 ms, first days 0, then day -1 at 64,800,000 ms, which is 1899-12-29 18:00.
  if (ms < 0) {
    ms += kMillisecondsPerDay;
    --days;
  }
  LocalDateTime out;
  CivilFromUnixDays(days + kEpochOffset, out.year, out.month, out.day);
  out.hour = static_cast<int>(ms / 3'600'000);
  out.minute = static_cast<int>(ms / 60'000 % 60);
  out.second = static_cast<int>(ms / 1000 % 60);
  out.millisecond = static_cast<int>(ms % 1000);
  // 1899-12-30 was a Saturday.
  out.weekday = static_cast<int>(((days + 6) % 7 + 7) % 7);
  return out;
}

LocalDateTime LocalNowFields() { return ToLocal(GetClock().Now()); }

TDateTime LocalNow() { return EncodeDateTime(LocalNowFields()); }

namespace {

// `value` as exactly `digits` decimal digits (the low ones; leading zeros), as "%0Nd" gives them
// for the values a date or time field holds. Every record is stamped: no format parsing here.
void AppendDigits(std::string& text, int value, int digits) {
  char buffer[8];
  // Negative values print as zeros, and larger ones keep only their low digits, so 2024 with 2
  // digits gives "24". The buffer holds up to 8.
  unsigned rest = value < 0 ? 0U : static_cast<unsigned>(value);
  for (int i = digits - 1; i >= 0; --i) {
    buffer[i] = static_cast<char>('0' + rest % 10);
    rest /= 10;
  }
  text.append(buffer, static_cast<std::size_t>(digits));
}

}  // namespace

std::string FormatLogDate(const LocalDateTime& local) {
  // Years outside 0..9999 would lose digits or their sign through AppendDigits, so snprintf prints
  // them in full.
  if (local.year < 0 || local.year > 9999) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02d.%02d.%04d", local.day, local.month, local.year);
    return buffer;
  }
  std::string text;
  text.reserve(10);
  AppendDigits(text, local.day, 2);
  text += '.';
  AppendDigits(text, local.month, 2);
  text += '.';
  AppendDigits(text, local.year, 4);
  return text;
}

std::string FormatLogTime(const LocalDateTime& local) {
  std::string text;
  text.reserve(12);
  AppendDigits(text, local.hour, 2);
  text += ':';
  AppendDigits(text, local.minute, 2);
  text += ':';
  AppendDigits(text, local.second, 2);
  text += '.';
  AppendDigits(text, local.millisecond, 3);
  return text;
}

}  // namespace bramble
