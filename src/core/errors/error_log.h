#pragma once
// The error log "except.log" of the desktop program: one TAB-separated line per caught exception,
// a mark in front telling whether it went to the support team yet.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/time/clock.h"

namespace bramble {

inline constexpr std::string_view kErrorLogName = "except.log";
inline constexpr std::string_view kNotAvailable = "n/a";
inline constexpr char kNewErrorMark = '-';
inline constexpr char kSentErrorMark = '+';

inline constexpr std::size_t kErrorLogFieldCount = 14;
using TErrorLogFields = std::array<std::string, kErrorLogFieldCount>;

// The facts of one caught exception, as the log line records them.
struct TErrorLogEntry {
  std::string ClassName;
  LocalDateTime Moment;
  std::string WindowName;  // empty when no window was active
  std::string Message;
  std::optional<std::string> Computer;
  std::optional<std::string> User;
  std::optional<std::uint64_t> TotalMemory;  // bytes
  std::optional<std::uint64_t> FreeMemory;
  std::optional<std::uint64_t> WorkingSet;
  std::optional<std::uint64_t> PeakWorkingSet;
};

// A byte count as whole kilobytes "###,###" + " KB" ("n/a" when unknown).
std::string MemoryKbText(std::optional<std::uint64_t> bytes);

// The line for a new error: its 14 fields joined by TAB, every CR and LF taken out, no line end.
std::string ComposeErrorLogLine(const TErrorLogEntry& entry);

// Appends the line and a line end to the log; a log that cannot be opened loses the line, and
// nobody is told: the catcher must never become a new source of errors.
void AppendErrorLogLine(const std::string& log_path, std::string_view line);

// A date and time field of the log (the locale's short date and long time) as one moment.
std::optional<SystemTime> ParseErrorLogMoment(std::string_view date, std::string_view time);

// "DD.MM.YYYY HH:MM:SS", the stored form of the start date; missing when it does not read.
std::optional<SystemTime> ParseStartDateText(std::string_view text);

struct TErrorLogListing {
  std::vector<TErrorLogFields> Rows;  // the counting lines, fields past the 14th dropped
  bool NewErrorsExist = false;
};

// The lines that count: at least four fields, and a date and time later than `start`. A missing
// log lists nothing.
TErrorLogListing ReadErrorLog(const std::string& log_path, SystemTime start);

// Gives every non-empty line the sent mark as its first character and rewrites the log in place
// of the old one at once. False when the log could not be read or written.
bool MarkErrorLogSent(const std::string& log_path);

}  // namespace bramble
