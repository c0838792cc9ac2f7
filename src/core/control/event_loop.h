#pragma once
// The main loop of the service: a queue of calls and a set of timers served by the thread that
// created the loop.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "core/control/main_loop.h"

namespace bramble {

class EventLoop final : public MainLoop {
 public:
  EventLoop();  // the constructing thread becomes the main thread
  ~EventLoop() override;
  EventLoop(const EventLoop&) = delete;
  EventLoop& operator=(const EventLoop&) = delete;

  // Serves calls and timers until Quit; returns the code given to Quit.
  int Run();
  // Ends Run (from any thread). Calls keep being served by ServeUntil until Shutdown.
  void Quit(int code = 0);
  // Refuses all further calls and releases every worker waiting in CallAndWait (they get false).
  // The destructor does it too.
  void Shutdown();

  void Post(Task task) override;
  bool CallAndWait(Task task) override;
  TimerId StartTimer(std::chrono::milliseconds interval, Task tick) override;
  void StopTimer(TimerId id) override;
  bool IsMainThread() const override;
  bool ServeUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) override;
  void Wake() override;

 private:
  using SteadyTime = std::chrono::steady_clock::time_point;
  struct PendingCall;
  struct Timer {
    std::chrono::milliseconds interval;
    SteadyTime due;
    std::shared_ptr<Task> tick;
    bool running = false;
  };

  // Runs every queued call and every due timer; waits (at most until `deadline`) when there is
  // nothing to do. Main thread only.
  void ServeOnce(SteadyTime deadline);
  void RunCall(PendingCall& call);
  void RunDueTimers();

  const std::thread::id main_thread_;
  mutable std::mutex mutex_;
  // Notified with mutex_ held: once the main thread can see a call or a quit, the thread that
  // handed it over no longer touches the loop, which may then end at once.
  std::condition_variable wake_;
  std::deque<std::shared_ptr<PendingCall>> calls_;
  std::map<TimerId, Timer> timers_;
  TimerId next_timer_id_ = 1;
  bool quit_requested_ = false;
  int quit_code_ = 0;
  bool shut_down_ = false;
  bool woken_ = false;
};

}  // namespace bramble
