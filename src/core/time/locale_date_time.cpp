#include "core/time/locale_date_time.h"

#include <ctime>

namespace bramble {

std::string LocaleDateTimeText(const LocalDateTime& local) {
  const std::tm tm = ToTm(local);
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

// The locale decides how many digits of the year it shows.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-y2k"
std::string LocaleShortDateText(const LocalDateTime& local) {
  const std::tm tm = ToTm(local);
  char buffer[128];
  return std::string(buffer, std::strftime(buffer, sizeof buffer, "%x", &tm));
}
#pragma GCC diagnostic pop

std::string LocaleLongTimeText(const LocalDateTime& local) {
  const std::tm tm = ToTm(local);
  char buffer[128];
  return std::string(buffer, std::strftime(buffer, sizeof buffer, "%X", &tm));
}

}  // namespace bramble
