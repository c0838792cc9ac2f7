#pragma once

#include <optional>
#include <string_view>

#include "platform/time/clock.h"

namespace bramble {

// The time of day in a "HH:MM[:SS[.mmm]]" text read at fixed positions (UTF-16 units, as the
// editors give them); milliseconds that are not three digits read as 999. Nothing when the text
// does not fit or names no time of day. Only the time fields of the result are set.
std::optional<LocalDateTime> ParseTimeText(std::string_view utf8);

}  // namespace bramble
