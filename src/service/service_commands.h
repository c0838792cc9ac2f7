#pragma once
// The service program as a small tool: "/start", "/stop", "/install", "/uninstall" and
// "/restarteditor" control the installed service or the desktop program and exit.

#include <optional>
#include <string>

namespace bramble {

// The exit code of the tool command `command` (already lower-cased), or nothing when `command` is
// empty: then the program runs as the service. "/?", "/help", "-h" and "--help" print the usage;
// any other word is refused (exit 2) instead of starting a second service by mistake.
std::optional<int> RunServiceCommand(const std::string& command);

}  // namespace bramble
