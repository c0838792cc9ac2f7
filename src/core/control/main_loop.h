#pragma once
// The main thread's loop as the core sees it: posted calls, calls from workers that wait until the
// main thread has run them, and timers. The service runs `EventLoop`; the desktop program maps the
// same interface onto its GUI event loop.

#include <chrono>
#include <cstdint>
#include <functional>

namespace bramble {

using Task = std::function<void()>;

class MainLoop {
 public:
  using TimerId = std::uint64_t;

  virtual ~MainLoop() = default;

  // Queues `task` for the main thread and returns at once.
  virtual void Post(Task task) = 0;

  // Runs `task` on the main thread and returns once it has run; an exception it throws reaches
  // the caller. On the main thread itself the task runs at once. Returns false, without running
  // the task, when the loop has shut down and serves no more calls.
  virtual bool CallAndWait(Task task) = 0;

  // Calls `tick` on the main thread every `interval` until stopped. A tick that is late is not
  // repeated to catch up, and a tick never runs inside itself.
  virtual TimerId StartTimer(std::chrono::milliseconds interval, Task tick) = 0;
  virtual void StopTimer(TimerId id) = 0;

  virtual bool IsMainThread() const = 0;

  // Called on the main thread while it waits for something (a job to stop): keeps serving calls
  // and timers until `done` returns true or `timeout` has passed; returns the last `done()`.
  virtual bool ServeUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) = 0;

  // Makes a waiting ServeUntil look at its condition again (for example when a worker ended).
  virtual void Wake() = 0;
};

}  // namespace bramble
