#pragma once
// The optional settings file of the diagnostic trace, "logger.ini" in the program folder.

#include <string>
#include <string_view>

namespace bramble {

inline constexpr std::string_view kLoggerIniName = "logger.ini";
inline constexpr std::string_view kDefaultTraceDateFormat = "DD/MM/YY HH:MM:SS.ZZZ";
inline constexpr std::string_view kDefaultTraceFileName = "log";

struct TLoggerSettings {
  std::string date_format{kDefaultTraceDateFormat};  // [DATETIME] FORMAT
  std::string file_name{kDefaultTraceFileName};      // [OUTPUT] FILE

  friend bool operator==(const TLoggerSettings&, const TLoggerSettings&) = default;
};

// Settings from INI text; sections and keys match in any case, the first occurrence counts, an
// empty value or anything unreadable leaves the default.
TLoggerSettings ParseLoggerSettings(const std::string& ini_text);
// The same from a file; a missing or unreadable file gives the defaults.
TLoggerSettings LoadLoggerSettings(const std::string& path);

}  // namespace bramble
