#include "core/scan/report_time_text.h"

#include <ctime>

namespace bramble {

std::string ReportTimeText(const LocalDateTime& stamp) {
  std::tm tm{};
  tm.tm_year = stamp.year - 1900;
  tm.tm_mon = stamp.month - 1;
  tm.tm_mday = stamp.day;
  tm.tm_hour = stamp.hour;
  tm.tm_min = stamp.minute;
  tm.tm_sec = stamp.second;
  tm.tm_wday = stamp.weekday;
  tm.tm_isdst = -1;
  const bool midnight =
      stamp.hour == 0 && stamp.minute == 0 && stamp.second == 0 && stamp.millisecond == 0;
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
