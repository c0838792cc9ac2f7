#include "platform/time/clock.h"

#include <cstdlib>
#include <ctime>
#include <string>

namespace bramble {
namespace {

const SystemClock kSystemClock;
std::atomic<const Clock*> g_clock{&kSystemClock};

// The local fields of the second last converted on this thread: a run stamps many records and
// compares many ages within one second, and localtime_r takes a lock and walks the zone's rules.
// Keyed by the zone setting too, which a program may change meanwhile.
struct TLastLocalSecond {
  bool valid = false;
  std::time_t seconds = 0;
  std::string zone;
  bool zone_set = false;
  std::tm fields{};
};

std::tm LocalFields(std::time_t seconds) {
  thread_local TLastLocalSecond last;
  const char* zone = std::getenv("TZ");
  const bool same_zone = zone != nullptr ? last.zone_set && last.zone == zone : !last.zone_set;
  if (last.valid && last.seconds == seconds && same_zone) return last.fields;
  std::tm tm{};
  localtime_r(&seconds, &tm);
  last.valid = true;
  last.seconds = seconds;
  last.zone_set = zone != nullptr;
  last.zone = zone != nullptr ? zone : "";
  last.fields = tm;
  return tm;
}

}  // namespace

const Clock& GetClock() { return *g_clock.load(std::memory_order_acquire); }

void SetClock(const Clock* clock) {
  g_clock.store(clock ? clock : &kSystemClock, std::memory_order_release);
}

LocalDateTime ToLocal(SystemTime moment) {
  using namespace std::chrono;
  const auto since_epoch = moment.time_since_epoch();
  auto whole_seconds = duration_cast<seconds>(since_epoch);
  if (whole_seconds > since_epoch) whole_seconds -= seconds(1);  // floor for times before 1970
  const auto millis = duration_cast<milliseconds>(since_epoch - whole_seconds).count();
  const std::time_t t = static_cast<std::time_t>(whole_seconds.count());
  const std::tm tm = LocalFields(t);
  return LocalDateTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min,
                       tm.tm_sec, static_cast<int>(millis), tm.tm_wday};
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
