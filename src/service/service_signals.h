#pragma once
// How the service is controlled while it runs: SIGTERM (and SIGINT) stop it, SIGUSR1 pauses it,
// SIGUSR2 lets it go on. The signals are turned into calls on the main loop, so the handlers run
// where the rest of the service runs.

#include <functional>
#include <thread>

#include "core/control/main_loop.h"

namespace bramble {

struct ServiceSignalHandlers {
  std::function<void()> stop;
  std::function<void()> pause;
  std::function<void()> resume;
};

// Blocks the control signals for the calling thread and every thread it starts later; call it
// first thing in main, before any thread exists.
void BlockServiceSignals();

class ServiceSignals {
 public:
  // Starts a thread that waits for the blocked signals and posts the handlers to `loop`.
  ServiceSignals(MainLoop& loop, ServiceSignalHandlers handlers);
  ~ServiceSignals();
  ServiceSignals(const ServiceSignals&) = delete;
  ServiceSignals& operator=(const ServiceSignals&) = delete;

 private:
  void Run();

  MainLoop& Loop_;
  ServiceSignalHandlers Handlers_;
  int SignalFd_ = -1;
  int StopFd_ = -1;
  std::thread Thread_;
};

}  // namespace bramble
