#pragma once
// The pieces of a diagnostic trace line and the name of the trace file.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/time/clock.h"

namespace bramble {

inline constexpr std::string_view kDebugTag = "DEBUG | ";
inline constexpr std::string_view kErrorTag = "ERROR | ";
inline constexpr std::string_view kInfoTag = "INFO  | ";

// A byte count in the pattern "###,###": groups of three digits joined by the thousands
// separator, empty for 0.
std::string FormatWorkingSet(std::uint64_t bytes, std::string_view thousands_separator = ",");

// tag + time stamp + " | " + working set + " | " + event.
std::string ComposeTraceLine(std::string_view tag, std::string_view time_stamp,
                             std::string_view working_set, std::string_view event);

// folder + base name + "-YYYY-MM-DD" + ".TXT"; `folder` ends with "/".
std::string TraceFilePath(std::string_view folder, std::string_view base_name,
                          const LocalDateTime& day);

}  // namespace bramble
