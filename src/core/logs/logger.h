#pragma once
// The diagnostic trace: a process-wide logger whose lines are buffered in memory and written to
// the trace file of the program folder in batches by background writers.

#include <cstdint>
#include <string_view>

namespace bramble {

class TLogger {
 public:
  static TLogger& getInstance();

  // The trace switch, read once at program start from the StartLogger setting.
  static void SetTracingEnabled(bool enabled);
  static bool TracingEnabled();

  void debug(std::string_view event);
  void error(std::string_view event);
  void info(std::string_view event);

  void setLogLevel(std::uint8_t level);
};

}  // namespace bramble
