#pragma once
// Whether closing the desktop program hands the jobs back to the background service.

namespace bramble {

struct CloseFacts {
  bool system_shutting_down = false;
  // The user chose "Exit and Stop Service".
  bool exit_and_stop = false;
  // The setting StartServiceWhenClose ("Start service when close program").
  bool start_service_when_close = false;
  bool service_installed = false;
  bool service_running = false;
};

// True when the closing program should start the service: it is installed and not running, the
// user wants it so, and neither a system shutdown nor "Exit and Stop Service" closes the program.
bool ShouldStartServiceOnClose(const CloseFacts& facts);

}  // namespace bramble
