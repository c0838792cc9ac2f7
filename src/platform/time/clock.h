#pragma once
// "Now" for the whole system. Every age test, schedule and time stamp asks this clock, never the
// system directly, so that tests can set the moment.

#include <atomic>
#include <chrono>
#include <ctime>

namespace bramble {

using SystemTime = std::chrono::system_clock::time_point;

class Clock {
 public:
  virtual ~Clock() = default;
  virtual SystemTime Now() const = 0;
};

class SystemClock final : public Clock {
 public:
  SystemTime Now() const override { return std::chrono::system_clock::now(); }
};

// A clock that stands still until it is set or advanced; safe to read from any thread.
class ManualClock final : public Clock {
 public:
  explicit ManualClock(SystemTime start = {}) : now_(start.time_since_epoch().count()) {}
  SystemTime Now() const override { return SystemTime(SystemTime::duration(now_.load())); }
  void Set(SystemTime moment) { now_.store(moment.time_since_epoch().count()); }
  void Advance(SystemTime::duration step) { now_.fetch_add(step.count()); }

 private:
  std::atomic<SystemTime::rep> now_;
};

// The steady clock read cheaply, to within a few milliseconds: for deciding how often something
// is shown, which a walk asks after every entry.
std::chrono::steady_clock::time_point CoarseSteadyNow();

// The process-wide clock: the system clock unless a test installed another.
const Clock& GetClock();
// Installs `clock` (not owned; it must outlive its use); nullptr restores the system clock.
void SetClock(const Clock* clock);

// Civil time in the process's time zone.
struct LocalDateTime {
  int year = 1899;
  int month = 12;
  int day = 30;
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;
  int weekday = 6;  // 0 = Sunday .. 6 = Saturday

  friend bool operator==(const LocalDateTime&, const LocalDateTime&) = default;
};

LocalDateTime ToLocal(SystemTime moment);
// The instant of a local civil time; the weekday field is ignored. In a repeated hour at the end of
// summer time the earlier instant is taken.
SystemTime FromLocal(const LocalDateTime& local);

// The C library's broken-down form of a local civil time (tm_isdst left to the library).
std::tm ToTm(const LocalDateTime& local);

// Sets the manual clock through a local civil time (a test convenience).
inline void SetLocal(ManualClock& clock, const LocalDateTime& local) { clock.Set(FromLocal(local)); }

}  // namespace bramble
