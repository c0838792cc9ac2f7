// logger.ini, the trace's own settings file.

#include <string>

#include "core/logs/logger_settings.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  (void)bramble::ParseLoggerSettings(std::string(bramble::fuzz::AsText(data, size)));
  return 0;
}
