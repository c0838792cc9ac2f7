#pragma once

#include <string>
#include <string_view>

#include "platform/time/clock.h"

namespace bramble {

// Formats a moment with a date-time pattern of the classic run-time language, letters in any case:
// d/dd day, m/mm month (minutes when it follows an h/hh), yy/yyyy year, h/hh hours, n/nn minutes,
// s/ss seconds, z/zzz milliseconds, text in '…' or "…" copied as it stands. Names of days and
// months, AM/PM and the locale shorthands are not supported: longer runs print like the two-letter
// form. "/" outside quotes stands for `date_separator`; other characters (":" among them) are copied.
std::string FormatDateTimeByPattern(std::string_view pattern, const LocalDateTime& moment,
                                    char date_separator = '/');

}  // namespace bramble
