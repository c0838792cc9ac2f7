/*
 * Builds a log file name by joining LogPath, the work folder turned into a file-name part, the
 * mode's date or weekday part, an optional part number and the fixed extension.
 */
#include "core/logs/log_file_names.h"

#include <array>

#include "core/time/date_time.h"

namespace bramble {
namespace {

constexpr std::string_view kReplacedByUnderscore = "\",/:<=>[\\]|";
constexpr std::array<std::string_view, 7> kWeekdays = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                       "Thursday", "Friday", "Saturday"};

// The part between the folder key and ".v214.log".
std::string ModePart(const TLogSettings& settings, const LocalDateTime& when) {
  switch (EffectiveLoggingMode(settings.LoggingMode)) {
    case TLoggingMode::lmOneFile:
      return {};
    case TLoggingMode::lmDayFiles:
      return FormatLogDate(when);
    case TLoggingMode::lmWeekdayFiles:
      // The weekday mode leaves the switch and builds "." plus the day name below.
      break;
  }
  std::string part(".");
  part += WeekdayName(when.weekday);
  return part;
}

std::string GetFileNameForLog(const TLogSettings& settings, std::string_view start_folder) {
  return settings.LogPath + FolderToFileName(start_folder);
}

}  // namespace

std::string FolderToFileName(std::string_view folder) {
  std::string key;
  key.reserve(folder.size() + 8);
  for (const char c : folder) {
    // "_" is doubled, while each listed byte becomes a single "_". So "a_b" gives "a__b", "a/b"
    // gives "a_b", and the two folders keep different names.
    if (c == '_') {
      key += "__";
    } else if (kReplacedByUnderscore.find(c) != std::string_view::npos) {
      key += '_';
    } else {
      key += c;
    }
  }
  return key;
}

std::string_view WeekdayName(int weekday) {
  // The double modulo maps any int into 0..6: -1 gives 6, "Saturday", and 9 gives 2, "Tuesday".
  return kWeekdays[static_cast<std::size_t>(((weekday % 7) + 7) % 7)];
}

std::string LogFileNameForDate(const TLogSettings& settings, std::string_view start_folder,
                               const LocalDateTime& when) {
  std::string name = GetFileNameForLog(settings, start_folder);
  name += ModePart(settings, when);
  name += kLogFileExtension;
  return name;
}

std::string GetLogFileNameIndexed(const TLogSettings& settings, std::string_view start_folder,
                                  const LocalDateTime& when, int index) {
  std::string name = GetFileNameForLog(settings, start_folder);
  name += ModePart(settings, when);
  // In one-file mode, index 2 yields LogPath + key + ".2" + ".v214.log".
  name += '.';
  name += std::to_string(index);
  name += kLogFileExtension;
  return name;
}

}  // namespace bramble
