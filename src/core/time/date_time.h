#pragma once
// Date-times as the design stores them: days since 1899-12-30 as a double, the fraction being the
// time of day (local time). Conversions to civil fields round to whole milliseconds.

#include <cstdint>
#include <string>

#include "platform/time/clock.h"

namespace bramble {

using TDateTime = double;

constexpr std::int64_t kMillisecondsPerDay = 86'400'000;

// Days from 1899-12-30 to the given civil date (negative before it); proleptic Gregorian.
std::int64_t DaysFromCivil(int year, int month, int day);
bool IsValidDate(int year, int month, int day);
int DaysInMonth(int year, int month);

TDateTime EncodeDateTime(const LocalDateTime& local);
// Civil fields of a date-time, weekday included (0 = Sunday).
LocalDateTime DecodeDateTime(TDateTime value);

// The clock's "now" as a local date-time.
TDateTime LocalNow();
LocalDateTime LocalNowFields();

// The fixed texts of logs, events and alarms: "DD.MM.YYYY" and "HH:MM:SS.mmm".
std::string FormatLogDate(const LocalDateTime& local);
std::string FormatLogTime(const LocalDateTime& local);

}  // namespace bramble
