#pragma once
// The service program's entry: run as the service, or as a small tool that controls it.

#include <string>

namespace bramble {

// Runs the service in the foreground until SIGTERM; the exit code of the process.
int RunService();

}  // namespace bramble
