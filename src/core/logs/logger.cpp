#include "core/logs/logger.h"

// Placeholder until the trace writer lands: keeps the interface linkable.
namespace bramble {
namespace {
bool g_enabled = false;
}
TLogger& TLogger::getInstance() {
  static TLogger instance;
  return instance;
}
void TLogger::SetTracingEnabled(bool enabled) { g_enabled = enabled; }
bool TLogger::TracingEnabled() { return g_enabled; }
void TLogger::debug(std::string_view) {}
void TLogger::error(std::string_view) {}
void TLogger::info(std::string_view) {}
void TLogger::setLogLevel(std::uint8_t) {}
}  // namespace bramble
