#pragma once
// A job's schedule: the weekdays on which it may run and how its next run follows from its last
// one (every N minutes, every N hours, or daily at a time of day). It never starts anything
// itself: the job manager calls CheckTime, and the job's OnTimer handler does the starting.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "core/time/date_time.h"

namespace bramble {

class ByteReader;
class ByteWriter;

// Days on which a job may run, one bit per day; bit 7 is unused.
using TWeek = std::uint8_t;
inline constexpr TWeek dwMonday = 0x01;
inline constexpr TWeek dwTuesday = 0x02;
inline constexpr TWeek dwWednesday = 0x04;
inline constexpr TWeek dwThursday = 0x08;
inline constexpr TWeek dwFriday = 0x10;
inline constexpr TWeek dwSaturday = 0x20;
inline constexpr TWeek dwSunday = 0x40;
inline constexpr TWeek kEveryDay = 0x7F;

class TScheduler {
 public:
  using TNotifyEvent = std::function<void(TScheduler& sender)>;

  // Schedule modes; any other value is kept and makes the next run the last run moved to the
  // next allowed day.
  static constexpr std::int32_t kEveryMinutes = 0;
  static constexpr std::int32_t kEveryHours = 1;
  static constexpr std::int32_t kDailyAt = 2;

  // Size of the block inside a job record of the job-list file.
  static constexpr std::size_t kStoredSize = 26;

  // Every day, daily at the current time of day, last run now.
  TScheduler();
  // The OnTimer handler is bound to its owning job, so a schedule is never copied as a whole;
  // Copy takes over the settings only.
  TScheduler(const TScheduler&) = delete;
  TScheduler& operator=(const TScheduler&) = delete;

  TWeek Week() const { return FWeek; }
  void SetWeek(TWeek week) { FWeek = week; }

  std::int32_t Mode() const { return FMode; }
  // A real change of mode clears ChekedTimeToday.
  void SetMode(std::int32_t mode);

  std::uint16_t Hours() const { return FHours; }
  void SetHours(std::uint16_t hours) { FHours = hours; }
  std::uint16_t Minutes() const { return FMinutes; }
  void SetMinutes(std::uint16_t minutes) { FMinutes = minutes; }

  // The daily time as "HH:MM:SS.mmm". Setting it reads "HH:MM[:SS[.mmm]]" at fixed positions
  // (separators unchecked); a text that does not fit gives midnight. Milliseconds become 999.
  std::string Time() const;
  void SetTime(std::string_view text);
  // The stored daily time (date part 0 when set through SetTime).
  TDateTime TimeValue() const { return FTime; }

  // The last run in the locale's date and time form.
  std::string LastTimer() const;
  TDateTime OldTime() const { return FOldTime; }
  // The moment of the last run, as a job list or a command line sets it.
  void SetOldTime(TDateTime value) { FOldTime = value; }
  // The next run in the same form, or "never " when no day is allowed. Clears
  // ChekedTimeToday as GetControlTime does.
  std::string NextTimer();

  bool ChekedTimeToday() const { return FChekedTimeToday; }
  void SetChekedTimeToday(bool checked) { FChekedTimeToday = checked; }

  const TNotifyEvent& OnTimer() const { return FOnTimer; }
  void SetOnTimer(TNotifyEvent handler) { FOnTimer = std::move(handler); }

  // The next run moment, or 0 when no day is allowed. May clear ChekedTimeToday: on a new day,
  // and always in the interval modes.
  TDateTime GetControlTime();
  // The same as seen at `now`: lets a caller follow the schedule run after run.
  TDateTime GetControlTimeAt(const LocalDateTime& now) { return ControlTimeAt(now); }
  // The periodic test: fires OnTimer once when the next run moment has passed.
  void CheckTime();
  // Records a run now and fires OnTimer, whatever the schedule says.
  void CheckNow();
  // Takes over everything but OnTimer; nothing happens when `source` is null.
  void Copy(const TScheduler* source);

  // The 26-byte block; its layout is the same for every version.
  void SaveToStream(ByteWriter& stream) const;
  void SaveToStreamVer(ByteWriter& stream, std::int32_t version) const;
  // Throws TruncatedDataError when the block is cut short, leaving the schedule unchanged.
  void LoadFromStream(ByteReader& stream, std::int32_t version);

 protected:
  // Set while the schedule is being copied or read; CheckTime does nothing meanwhile.
  bool Loading = false;

 private:
  TDateTime ControlTimeAt(const LocalDateTime& now);
  TDateTime IntervalRunTime(const LocalDateTime& old, std::int64_t base_date, bool on_time);
  TDateTime DailyRunTime(const LocalDateTime& now, std::int64_t base_date);
  void Fire();

  TNotifyEvent FOnTimer;
  TWeek FWeek = kEveryDay;
  std::int32_t FMode = kDailyAt;
  TDateTime FTime = 0;
  TDateTime FOldTime = 0;
  bool FChekedTimeToday = false;
  std::uint16_t FHours = 0;
  std::uint16_t FMinutes = 0;
};

}  // namespace bramble
