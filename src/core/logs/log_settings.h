#pragma once
// The settings the job logs follow, as the log manager keeps them for its loggers.

#include <cstdint>
#include <string>

#include "core/settings/settings.h"

namespace bramble {

// A log file is rolled over before it would pass this size.
inline constexpr std::int64_t kMaxLogFileSize = 2147483647;

enum class TLoggingMode {
  lmOneFile = 0,      // everything in one file, MaxLogSize = kilobytes kept
  lmDayFiles = 1,     // one file per date, MaxLogSize = days kept
  lmWeekdayFiles = 2  // one file per weekday name, holding only its last day
};

struct TLogSettings {
  std::string LogPath;  // empty, or a folder ending in "/"; empty means no log files at all
  int LoggingMode = 2;
  int MaxLogSize = 0;

  friend bool operator==(const TLogSettings&, const TLogSettings&) = default;
};

inline TLogSettings LogSettingsFrom(const Settings& settings) {
  return {settings.LogPath, settings.LoggingMode, settings.MaxLogSize};
}

// A stored mode other than 0 and 1 counts as 2.
inline TLoggingMode EffectiveLoggingMode(int stored) {
  if (stored == 0) return TLoggingMode::lmOneFile;
  if (stored == 1) return TLoggingMode::lmDayFiles;
  return TLoggingMode::lmWeekdayFiles;
}

}  // namespace bramble
