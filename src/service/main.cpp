/*
 * Starts bramblesvc: it blocks the control signals, lowercases the first argument and turns
 * tracing on from the settings, then runs that command or, with none, the service.
 */
#include <algorithm>
#include <cctype>
#include <string>

#include "core/logs/logger.h"
#include "core/settings/settings_store.h"
#include "service/service_commands.h"
#include "service/service_program.h"
#include "service/service_signals.h"

int main(int argc, char** argv) {
  // Before any thread exists, so that only the signal thread ever sees the control signals.
  bramble::BlockServiceSignals();
  std::string command = argc > 1 ? argv[1] : "";
  std::transform(command.begin(), command.end(), command.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // The restart command skips reading the settings for tracing.
  if (command != "/restarteditor") {
    bramble::TLogger::SetTracingEnabled(
        bramble::ReadStartLogger(bramble::SettingsLocation::FromEnvironment()) == 1);
  }
  if (const auto code = bramble::RunServiceCommand(command)) return *code;
  return bramble::RunService();
}
