#pragma once
// The core's main loop on Qt's event loop: every call a worker hands over gets its own turn on the
// GUI thread (so a call that opens a modal window holds up nothing queued behind it), timers are
// QTimers, and a worker waits for its call on a promise. The queue and the
// waits use the standard library, so that ThreadSanitizer sees every hand-over.

#include <QObject>
#include <QTimer>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "core/control/main_loop.h"

namespace bramble {

class QtMainLoop final : public QObject, public MainLoop {
  Q_OBJECT

 public:
  // The constructing thread (the GUI thread) becomes the main thread.
  QtMainLoop();
  ~QtMainLoop() override;
  QtMainLoop(const QtMainLoop&) = delete;
  QtMainLoop& operator=(const QtMainLoop&) = delete;

  // Refuses all further calls and releases every worker waiting in CallAndWait (they get false).
  void Shutdown();

  void Post(Task task) override;
  bool CallAndWait(Task task) override;
  TimerId StartTimer(std::chrono::milliseconds interval, Task tick) override;
  void StopTimer(TimerId id) override;
  bool IsMainThread() const override;
  // Serves queued calls, timers and painting, but no user input: a click cannot start a second
  // action while the first waits.
  bool ServeUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) override;
  void Wake() override;

 private:
  struct PendingCall;
  struct Timer {
    std::unique_ptr<QTimer> timer;
    std::shared_ptr<Task> tick;
    bool running = false;
  };

  void Enqueue(std::shared_ptr<PendingCall> call);
  void PostInvocation();
  void ServeOneInTurn();
  // Runs the oldest queued call, if any; false when the queue was empty.
  bool ServeOne();
  void Tick(TimerId id);

  const std::thread::id main_thread_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::shared_ptr<PendingCall>> calls_;
  bool shut_down_ = false;
  bool woken_ = false;
  // A queued invocation of ServeOneInTurn is on its way.
  bool invocation_pending_ = false;
  // Main thread only.
  std::map<TimerId, Timer> timers_;
  TimerId next_timer_id_ = 1;
};

}  // namespace bramble
