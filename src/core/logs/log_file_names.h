#pragma once
// Names of the job log files: the log folder, the work folder as a file-name part, and the suffix
// of the logging mode.

#include <string>
#include <string_view>

#include "core/logs/log_settings.h"
#include "platform/time/clock.h"

namespace bramble {

inline constexpr std::string_view kLogFileExtension = ".v214.log";

// The work folder as a file-name part: "_" becomes "__", each of  " , / : < = > [ \ ] |  becomes
// "_", every other byte stays. Also names the statistics files.
std::string FolderToFileName(std::string_view folder);

// "Sunday" .. "Saturday" for 0 .. 6.
std::string_view WeekdayName(int weekday);

// LogPath + folder key + the mode's plain suffix for the date of `when`: ".v214.log",
// "DD.MM.YYYY.v214.log" or ".Weekday.v214.log".
std::string LogFileNameForDate(const TLogSettings& settings, std::string_view start_folder,
                               const LocalDateTime& when);

// The same with the part number `index` (>= 1) in front of ".v214.log".
std::string GetLogFileNameIndexed(const TLogSettings& settings, std::string_view start_folder,
                                  const LocalDateTime& when, int index);

}  // namespace bramble
