#include "core/time/locale_date_time.h"

#include <ctime>

namespace bramble {

std::string LocaleDateTimeText(const LocalDateTime& local) {
  std::tm tm{};
  tm.tm_year = local.year - 1900;
  tm.tm_mon = local.month - 1;
  tm.tm_mday = local.day;
  tm.tm_hour = local.hour;
  tm.tm_min = local.minute;
  tm.tm_sec = local.second;
  tm.tm_wday = local.weekday;
  tm.tm_isdst = -1;
  const bool midnight =
      local.hour == 0 && local.minute == 0 && local.second == 0 && local.millisecond == 0;
  char buffer[128];
  // The locale decides how many digits of the year it shows.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-y2k"
  const std::size_t length = midnight ? std::strftime(buffer, sizeof buffer, "%x", &tm)
                                      : std::strftime(buffer, sizeof buffer, "%x %X", &tm);
#pragma GCC diagnostic pop
  return std::string(buffer, length);
}

}  // namespace bramble
