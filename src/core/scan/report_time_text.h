#pragma once

#include <string>

#include "platform/clock.h"

namespace bramble {

// A file's time stamp as a report shows it: the locale's short date and long time, the time left
// out when it is exactly midnight.
std::string ReportTimeText(const LocalDateTime& stamp);

}  // namespace bramble
