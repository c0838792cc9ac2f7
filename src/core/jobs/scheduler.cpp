#include "core/jobs/scheduler.h"

#include <limits>

#include "core/io/byte_stream.h"
#include "core/time/locale_date_time.h"
#include "core/time/time_text.h"

namespace bramble {
namespace {

// Texts the schedule shows; they are to come from the language table.
constexpr std::string_view kNeverText = "never ";

constexpr std::int32_t kNewestVersion = std::numeric_limits<std::int32_t>::max();

// Sets a flag for the lifetime of the guard.
class FlagGuard {
 public:
  explicit FlagGuard(bool& flag) : flag_(flag), previous_(flag) { flag_ = true; }
  ~FlagGuard() { flag_ = previous_; }
  FlagGuard(const FlagGuard&) = delete;
  FlagGuard& operator=(const FlagGuard&) = delete;

 private:
  bool& flag_;
  bool previous_;
};

std::string DateTimeText(TDateTime value) {
  return LocaleDateTimeText(DecodeDateTime(value));
}

// ---- Days -------------------------------------------------------------------------------------

// Weekday numbers as the schedule counts them: 1 = Sunday, 2 = Monday .. 7 = Saturday.
int WeekdayNumber(const LocalDateTime& local) {
  return local.weekday + 1;
}

TWeek DayBit(int weekday_number) {
  return weekday_number == 1 ? dwSunday : static_cast<TWeek>(1u << (weekday_number - 2));
}

// Days from `weekday_number` to the nearest allowed weekday, itself included; -1 when no day is
// allowed. The search runs up to Saturday first, then from Sunday.
int DaysToAllowedDay(TWeek week, int weekday_number) {
  for (int day = weekday_number; day <= 7; ++day) {
    if (week & DayBit(day)) return day - weekday_number;
  }
  for (int day = 1; day <= weekday_number; ++day) {
    if (week & DayBit(day)) return day + 7 - weekday_number;
  }
  return -1;
}

std::int64_t DateOf(const LocalDateTime& local) {
  return DaysFromCivil(local.year, local.month, local.day);
}

LocalDateTime AtDate(std::int64_t date) {
  return DecodeDateTime(static_cast<TDateTime>(date));
}

TDateTime At(std::int64_t date, int hour = 0, int minute = 0, int second = 0, int millisecond = 0) {
  LocalDateTime local = AtDate(date);
  local.hour = hour;
  local.minute = minute;
  local.second = second;
  local.millisecond = millisecond;
  return EncodeDateTime(local);
}

}  // namespace

TScheduler::TScheduler() {
  const LocalDateTime now = LocalNowFields();
  FOldTime = EncodeDateTime(now);
  LocalDateTime time_of_day;
  time_of_day.hour = now.hour;
  time_of_day.minute = now.minute;
  time_of_day.second = now.second;
  time_of_day.millisecond = now.millisecond;
  FTime = EncodeDateTime(time_of_day);
}

void TScheduler::SetMode(std::int32_t mode) {
  if (mode != FMode) FChekedTimeToday = false;
  FMode = mode;
}

std::string TScheduler::Time() const {
  return FormatLogTime(DecodeDateTime(FTime));
}

void TScheduler::SetTime(std::string_view text) {
  // A text that names no time of day sets midnight.
  LocalDateTime time = ParseTimeText(text).value_or(LocalDateTime{});
  time.millisecond = 999;
  FTime = EncodeDateTime(time);
}

std::string TScheduler::LastTimer() const {
  return DateTimeText(FOldTime);
}

std::string TScheduler::NextTimer() {
  const TDateTime next = GetControlTime();
  return next == 0 ? std::string(kNeverText) : DateTimeText(next);
}

TDateTime TScheduler::GetControlTime() {
  return ControlTimeAt(LocalNowFields());
}

TDateTime TScheduler::ControlTimeAt(const LocalDateTime& now) {
  const LocalDateTime old = DecodeDateTime(FOldTime);
  // Any one field smaller is enough (not a date comparison): after the clock went back, a last
  // run in a later month or year can still clear the flag.
  if (old.year < now.year || old.month < now.month || old.day < now.day) {
    FChekedTimeToday = false;
  }
  const std::int64_t today = DateOf(now);
  const bool same_day = DateOf(old) == today;
  const int weekday = WeekdayNumber(now);
  const bool today_allowed = (FWeek & DayBit(weekday)) != 0;
  const int days_to_allowed = DaysToAllowedDay(FWeek, weekday);
  if (days_to_allowed < 0) return 0;

  // On a day that is not allowed the offset to the next allowed day counts from today, so it
  // moves today's date: moving the last run's date instead would land a job whose last run lies
  // days back on a day it may not run.
  const std::int64_t base_date = days_to_allowed == 0 ? DateOf(old) : today + days_to_allowed;
  switch (FMode) {
    case kEveryMinutes:
    case kEveryHours:
      return IntervalRunTime(old, base_date, same_day && today_allowed);
    case kDailyAt:
      return DailyRunTime(now, base_date);
    default:
      return days_to_allowed == 0 ? FOldTime : At(base_date);
  }
}

TDateTime TScheduler::IntervalRunTime(const LocalDateTime& old, std::int64_t base_date,
                                      bool on_time) {
  FChekedTimeToday = false;
  int hour = old.hour;
  int minute = old.minute;
  if (FMode == kEveryMinutes) {
    minute += FMinutes;
    hour += minute / 60;
    minute %= 60;
  } else {
    hour += FHours;
  }
  const std::int64_t date = base_date + hour / 24;
  hour %= 24;
  // A last run on an earlier day (or a day not allowed) makes the run due from midnight.
  return on_time ? At(date, hour, minute, old.second, old.millisecond) : At(date);
}

TDateTime TScheduler::DailyRunTime(const LocalDateTime& now, std::int64_t base_date) {
  const LocalDateTime time = DecodeDateTime(FTime);
  const TDateTime scheduled_minute = At(base_date, time.hour, time.minute);
  const bool in_scheduled_minute = !FChekedTimeToday && base_date == DateOf(now) &&
                                   time.hour == now.hour && time.minute == now.minute;
  if (in_scheduled_minute) return scheduled_minute;
  if (EncodeDateTime(now) <= scheduled_minute) return scheduled_minute;
  // Passed: the first allowed day after the scheduled one. It may still lie in the past, which
  // makes a missed run due at once.
  const std::int64_t next_date = base_date + 1;
  const int days = DaysToAllowedDay(FWeek, WeekdayNumber(AtDate(next_date)));
  return At(next_date + days, time.hour, time.minute, time.second, time.millisecond);
}

void TScheduler::CheckTime() {
  if (Loading) return;
  const LocalDateTime now = LocalNowFields();
  const TDateTime next = ControlTimeAt(now);
  const TDateTime now_value = EncodeDateTime(now);
  if (FChekedTimeToday || next == 0 || now_value <= next) return;
  FOldTime = now_value;
  FChekedTimeToday = true;
  Fire();
}

void TScheduler::CheckNow() {
  FOldTime = LocalNow();
  Fire();
}

void TScheduler::Fire() {
  if (!FOnTimer) return;
  // A copy, so that a handler may replace OnTimer while it runs.
  const TNotifyEvent handler = FOnTimer;
  handler(*this);
}

void TScheduler::Copy(const TScheduler* source) {
  if (source == nullptr || source == this) return;
  FlagGuard loading(Loading);
  FWeek = source->FWeek;
  FMode = source->FMode;
  FTime = source->FTime;
  FOldTime = source->FOldTime;
  FHours = source->FHours;
  FMinutes = source->FMinutes;
  FChekedTimeToday = source->FChekedTimeToday;
}

void TScheduler::SaveToStream(ByteWriter& stream) const {
  SaveToStreamVer(stream, kNewestVersion);
}

void TScheduler::SaveToStreamVer(ByteWriter& stream, std::int32_t /*version*/) const {
  stream.WriteUInt8(FWeek);
  stream.WriteInt32(FMode);
  stream.WriteDouble(FTime);
  stream.WriteDouble(FOldTime);
  stream.WriteUInt16(FHours);
  stream.WriteUInt16(FMinutes);
  stream.WriteBool(FChekedTimeToday);
}

void TScheduler::LoadFromStream(ByteReader& stream, std::int32_t /*version*/) {
  FlagGuard loading(Loading);
  // Read everything first so that a cut-off block leaves the schedule as it was.
  const TWeek week = stream.ReadUInt8();
  const std::int32_t mode = stream.ReadInt32();
  const TDateTime time = stream.ReadDouble();
  const TDateTime old_time = stream.ReadDouble();
  const std::uint16_t hours = stream.ReadUInt16();
  const std::uint16_t minutes = stream.ReadUInt16();
  const bool checked = stream.ReadBool();
  FWeek = week;
  FMode = mode;
  FTime = time;
  FOldTime = old_time;
  FHours = hours;
  FMinutes = minutes;
  FChekedTimeToday = checked;
}

}  // namespace bramble
