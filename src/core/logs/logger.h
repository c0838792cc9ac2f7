#pragma once
// The diagnostic trace: a process-wide logger whose lines are buffered in memory and written to
// the trace file of the program folder in batches by background writers.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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

  // A copy of the lines buffered and not yet written (for tests and the error catcher).
  std::vector<std::string> PendingLines() const;
};

}  // namespace bramble
