#pragma once
// Which files hold the records of one work folder, in the order they are read back.

#include <string>
#include <string_view>
#include <vector>

#include "core/logs/log_settings.h"
#include "platform/time/clock.h"

namespace bramble {

inline constexpr std::string_view kOldLogFileExtension = ".log";

// The plain names of the folder's logs, old format (".log") first, then current (".v214.log"):
// mode 0 one name; mode 1 one per date from `first_date` to `today`, oldest first; mode 2 one per
// weekday, Sunday to Saturday. Whether they exist is not looked at.
std::vector<std::string> JobLogFileNames(const TLogSettings& settings, std::string_view work_folder,
                                         const LocalDateTime& first_date,
                                         const LocalDateTime& today);

// What is read for one plain name: for a current-format name its parts .1, .2, ... while they
// exist (older records, rolled over), then the name itself; an old-format name alone.
std::vector<std::string> LogFileWithParts(const std::string& plain_name);

}  // namespace bramble
