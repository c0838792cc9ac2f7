#pragma once
// Moments as the command line shows and reads them: "YYYY-MM-DD HH:MM:SS", the same whatever the
// locale, so that scripts can read them.

#include <optional>
#include <string>
#include <string_view>

#include "core/time/date_time.h"

namespace bramble {

// "never" for 0, the schedule's value for "no allowed day".
std::string MomentText(TDateTime value);
// Nothing for a text not of that form or not a real date and time.
std::optional<TDateTime> ParseMomentText(std::string_view text);

}  // namespace bramble
