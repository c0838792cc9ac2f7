#include "platform/time/clock.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>

namespace bramble {
namespace {

const SystemClock kSystemClock;
std::atomic<const Clock*> g_clock{&kSystemClock};

constexpr std::int64_t kSecondsPerDay = 86400;
constexpr std::int64_t kSecondsPerHour = 3600;

std::int64_t FloorDiv(std::int64_t value, std::int64_t divisor) {
  const std::int64_t quotient = value / divisor;
  return quotient * divisor > value ? quotient - 1 : quotient;
}

// The civil fields of `seconds` where the zone is `offset` seconds ahead of UTC throughout.
LocalDateTime FieldsAtOffset(std::time_t seconds, long offset) {
  const std::int64_t local = static_cast<std::int64_t>(seconds) + offset;
  const std::int64_t days = FloorDiv(local, kSecondsPerDay);
  const std::int64_t of_day = local - days * kSecondsPerDay;
  // Days since 1970-01-01 to year, month, day in the proleptic Gregorian calendar.
  const std::int64_t shifted = days + 719468;
  const std::int64_t era = FloorDiv(shifted, 146097);
  const std::int64_t day_of_era = shifted - era * 146097;
  const std::int64_t year_of_era =
      (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  const std::int64_t day_of_year =
      day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  const std::int64_t month_index = (5 * day_of_year + 2) / 153;
  const int day = static_cast<int>(day_of_year - (153 * month_index + 2) / 5 + 1);
  const int month = static_cast<int>(month_index < 10 ? month_index + 3 : month_index - 9);
  const int year = static_cast<int>(year_of_era + era * 400 + (month <= 2 ? 1 : 0));
  const int weekday = static_cast<int>(days + 4 - FloorDiv(days + 4, 7) * 7);  // 1970-01-01: Thu
  return LocalDateTime{year,
                       month,
                       day,
                       static_cast<int>(of_day / kSecondsPerHour),
                       static_cast<int>(of_day / 60 % 60),
                       static_cast<int>(of_day % 60),
                       0,
                       weekday};
}

LocalDateTime FieldsOfTm(const std::tm& tm) {
  return LocalDateTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                       tm.tm_min,         tm.tm_sec,     0,          tm.tm_wday};
}

// A moment the C library cannot convert (its year does not fit) gets the fields of an empty tm.
LocalDateTime LibraryFields(std::time_t seconds) {
  std::tm tm{};
  localtime_r(&seconds, &tm);
  return FieldsOfTm(tm);
}

// The zone's offset through the day starting at `start` (a UTC day), when the C library's fields
// are what that offset gives at the start of each of its hours and at its last second; none on a
// day the offset changes (summer time begins or ends) or a leap second is counted. Offsets change
// at most once an hour, so a change and its undoing cannot hide between two of these seconds.
std::optional<long> FixedOffsetOfDay(std::time_t start) {
  std::optional<long> offset;
  const auto agrees = [&offset](std::time_t moment) {
    std::tm tm{};
    if (localtime_r(&moment, &tm) == nullptr) return false;
    if (!offset) offset = tm.tm_gmtoff;
    return tm.tm_gmtoff == *offset && FieldsAtOffset(moment, *offset) == FieldsOfTm(tm);
  };
  for (std::int64_t hour = 0; hour < 24; ++hour) {
    if (!agrees(static_cast<std::time_t>(start + hour * kSecondsPerHour))) return std::nullopt;
  }
  if (!agrees(static_cast<std::time_t>(start + kSecondsPerDay - 1))) return std::nullopt;
  return offset;
}

// The local time of each day the thread converted lately, by the zone setting it was read with.
// A run converts a stamp for every file it lists and one for every record it makes; localtime_r
// takes a lock and searches the zone's rules each time, which a walk of millions of files feels.
// Plain data, so that it is still there for a trace line written while the process exits.
class TZoneDays {
 public:
  LocalDateTime Fields(std::time_t seconds) {
    if (!KeepZone(std::getenv("TZ"))) return LibraryFields(seconds);
    const std::int64_t key = FloorDiv(seconds, kSecondsPerDay);
    TDay& day = days_[static_cast<std::size_t>(key) & (kSlots - 1)];
    if (day.key != key || !day.known) {
      const auto offset = FixedOffsetOfDay(static_cast<std::time_t>(key * kSecondsPerDay));
      day = TDay{key, true, offset.has_value(), offset.value_or(0)};
    }
    if (day.fixed) return FieldsAtOffset(seconds, day.offset);
    return LibraryFields(seconds);
  }

 private:
  static constexpr std::size_t kSlots = 1024;  // consecutive days never share a slot
  static constexpr std::size_t kLongestZone = 127;
  struct TDay {
    std::int64_t key = 0;
    bool known = false;
    bool fixed = false;  // one offset all through the day
    long offset = 0;
  };

  // False for a zone setting too long to remember: then nothing is cached.
  bool KeepZone(const char* zone) {
    const std::size_t length = zone != nullptr ? std::strlen(zone) : 0;
    if (length > kLongestZone) return false;
    const bool same = zone != nullptr ? zone_set_ && length == zone_length_ &&
                                            std::memcmp(zone_, zone, length) == 0
                                      : !zone_set_;
    if (same && initialised_) return true;
    initialised_ = true;
    zone_set_ = zone != nullptr;
    zone_length_ = length;
    if (length > 0) std::memcpy(zone_, zone, length);
    days_.fill(TDay{});
    return true;
  }

  bool initialised_ = false;
  bool zone_set_ = false;
  std::size_t zone_length_ = 0;
  char zone_[kLongestZone] = {};
  std::array<TDay, kSlots> days_{};
};

}  // namespace

const Clock& GetClock() {
  return *g_clock.load(std::memory_order_acquire);
}

void SetClock(const Clock* clock) {
  g_clock.store(clock ? clock : &kSystemClock, std::memory_order_release);
}

std::chrono::steady_clock::time_point CoarseSteadyNow() {
  timespec now{};
  if (clock_gettime(CLOCK_MONOTONIC_COARSE, &now) != 0) return std::chrono::steady_clock::now();
  const auto since_boot = std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
  return std::chrono::steady_clock::time_point(
      std::chrono::duration_cast<std::chrono::steady_clock::duration>(since_boot));
}

LocalDateTime ToLocal(SystemTime moment) {
  using namespace std::chrono;
  const auto since_epoch = moment.time_since_epoch();
  auto whole_seconds = duration_cast<seconds>(since_epoch);
  if (whole_seconds > since_epoch) whole_seconds -= seconds(1);  // floor for times before 1970
  const auto millis = duration_cast<milliseconds>(since_epoch - whole_seconds).count();
  thread_local TZoneDays zone_days;
  LocalDateTime local = zone_days.Fields(static_cast<std::time_t>(whole_seconds.count()));
  local.millisecond = static_cast<int>(millis);
  return local;
}

std::tm ToTm(const LocalDateTime& local) {
  std::tm tm{};
  tm.tm_year = local.year - 1900;
  tm.tm_mon = local.month - 1;
  tm.tm_mday = local.day;
  tm.tm_hour = local.hour;
  tm.tm_min = local.minute;
  tm.tm_sec = local.second;
  tm.tm_wday = local.weekday;
  tm.tm_isdst = -1;
  return tm;
}

SystemTime FromLocal(const LocalDateTime& local) {
  std::tm tm = ToTm(local);
  const std::time_t t = std::mktime(&tm);
  return SystemTime(std::chrono::seconds(t)) + std::chrono::milliseconds(local.millisecond);
}

}  // namespace bramble
