#include "core/logs/logger.h"

#include <atomic>
#include <mutex>

// Placeholder until the trace writer lands: buffers lines in memory and writes nothing.
namespace bramble {
namespace {
std::atomic<bool> g_enabled{false};
std::mutex g_mutex;
std::vector<std::string> g_lines;

void Keep(std::string_view tag, std::string_view event) {
  if (!g_enabled) return;
  std::lock_guard lock(g_mutex);
  g_lines.push_back(std::string(tag) + std::string(event));
}
}  // namespace

TLogger& TLogger::getInstance() {
  static TLogger instance;
  return instance;
}
void TLogger::SetTracingEnabled(bool enabled) { g_enabled = enabled; }
bool TLogger::TracingEnabled() { return g_enabled; }
void TLogger::debug(std::string_view event) { Keep("DEBUG | ", event); }
void TLogger::error(std::string_view event) { Keep("ERROR | ", event); }
void TLogger::info(std::string_view event) { Keep("INFO  | ", event); }
void TLogger::setLogLevel(std::uint8_t) {}
std::vector<std::string> TLogger::PendingLines() const {
  std::lock_guard lock(g_mutex);
  return g_lines;
}
}  // namespace bramble
