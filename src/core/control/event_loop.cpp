/*
 * Implements the main loop. Other threads append calls to a queue under one mutex and wake the
 * main thread through the condition variable. In ServeOnce the main thread takes the whole queue,
 * runs it outside the lock, then runs the timers that are due. A call a worker waits for carries a
 * promise, fulfilled with true, with the task's exception, or with false when Shutdown drops it. A
 * timer being run is marked running, so it cannot start again before its tick ends.
 */
#include "core/control/event_loop.h"

#include <future>
#include <string>
#include <vector>

#include "core/control/escaped_exception.h"

namespace bramble {
namespace {

// A waiting ServeUntil looks at its condition at least this often, Wake or not.
constexpr std::chrono::milliseconds kConditionPoll{50};

void ReportEscaped(const char* where, std::exception_ptr error) {
  TraceEscapedException("EventLoop", where, error);
}

}  // namespace

struct EventLoop::PendingCall {
  Task task;
  bool waited_for = false;
  std::promise<bool> finished;  // only for calls a worker waits for
};

EventLoop::EventLoop() : main_thread_(std::this_thread::get_id()) {}

EventLoop::~EventLoop() {
  Shutdown();
}

int EventLoop::Run() {
  for (;;) {
    {
      std::lock_guard lock(mutex_);
      if (quit_requested_) {
        // The request is consumed, so a later Run serves again instead of returning at once.
        quit_requested_ = false;
        return quit_code_;
      }
    }
    // The hour only bounds the wait; a quit, a call or a due timer ends it sooner.
    ServeOnce(std::chrono::steady_clock::now() + std::chrono::hours(1));
  }
}

void EventLoop::Quit(int code) {
  std::lock_guard lock(mutex_);
  quit_requested_ = true;
  quit_code_ = code;
  // woken_ ends the wait even with no call queued, so Run gets to see the quit.
  woken_ = true;
  wake_.notify_all();
}

void EventLoop::Shutdown() {
  std::deque<std::shared_ptr<PendingCall>> dropped;
  {
    std::lock_guard lock(mutex_);
    shut_down_ = true;
    dropped.swap(calls_);
    timers_.clear();
  }
  for (auto& call : dropped) {
    // The dropped calls never run; each waiting worker is released with false, outside the lock.
    if (call->waited_for) call->finished.set_value(false);
  }
}

void EventLoop::Post(Task task) {
  auto call = std::make_shared<PendingCall>();
  call->task = std::move(task);
  std::lock_guard lock(mutex_);
  // After Shutdown a posted task is dropped without notice.
  if (shut_down_) return;
  calls_.push_back(std::move(call));
  wake_.notify_all();
}

bool EventLoop::CallAndWait(Task task) {
  // Only the main thread serves the queue, so queuing here and waiting would never return. The
  // task runs at once instead, and its exception reaches the caller directly.
  if (IsMainThread()) {
    task();
    return true;
  }
  auto call = std::make_shared<PendingCall>();
  call->task = std::move(task);
  call->waited_for = true;
  auto result = call->finished.get_future();
  {
    std::lock_guard lock(mutex_);
    if (shut_down_) return false;
    calls_.push_back(std::move(call));
    wake_.notify_all();
  }
  // Blocks until RunCall or Shutdown sets the promise; an exception thrown by the task is rethrown
  // here.
  return result.get();
}

MainLoop::TimerId EventLoop::StartTimer(std::chrono::milliseconds interval, Task tick) {
  std::lock_guard lock(mutex_);
  const TimerId id = next_timer_id_++;
  timers_[id] = Timer{interval, std::chrono::steady_clock::now() + interval,
                      std::make_shared<Task>(std::move(tick))};
  wake_.notify_all();
  return id;
}

void EventLoop::StopTimer(TimerId id) {
  std::lock_guard lock(mutex_);
  // A timer stopped during its own tick is not rescheduled, because its entry is gone when the
  // tick ends.
  timers_.erase(id);
}

bool EventLoop::IsMainThread() const {
  return std::this_thread::get_id() == main_thread_;
}

bool EventLoop::ServeUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (done()) return true;
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return false;
    // The wait is cut into slices of at most kConditionPoll, so `done` is checked even when
    // nothing wakes the loop.
    ServeOnce(std::min(deadline, now + kConditionPoll));
  }
}

void EventLoop::Wake() {
  std::lock_guard lock(mutex_);
  woken_ = true;
  wake_.notify_all();
}

void EventLoop::ServeOnce(SteadyTime deadline) {
  std::deque<std::shared_ptr<PendingCall>> batch;
  {
    std::unique_lock lock(mutex_);
    SteadyTime wake_at = deadline;
    for (const auto& [id, timer] : timers_) {
      // A running timer is skipped; it gets a new due time when its tick ends.
      if (!timer.running && timer.due < wake_at) wake_at = timer.due;
    }
    wake_.wait_until(lock, wake_at, [this] { return !calls_.empty() || woken_; });
    woken_ = false;
    // Calls posted while this batch runs wait for the next round. The tasks run without the mutex,
    // so they may post calls or start timers themselves.
    batch.swap(calls_);
  }
  for (auto& call : batch) RunCall(*call);
  RunDueTimers();
}

void EventLoop::RunCall(PendingCall& call) {
  if (!call.waited_for) {
    try {
      call.task();
    } catch (...) {
      ReportEscaped("Post", std::current_exception());
    }
    return;
  }
  try {
    call.task();
    call.finished.set_value(true);
  } catch (...) {
    // The waiting worker's future rethrows it; nothing is logged for it here.
    call.finished.set_exception(std::current_exception());
  }
}

void EventLoop::RunDueTimers() {
  std::vector<TimerId> due;
  {
    std::lock_guard lock(mutex_);
    const auto now = std::chrono::steady_clock::now();
    for (const auto& [id, timer] : timers_) {
      if (!timer.running && timer.due <= now) due.push_back(id);
    }
  }
  for (const TimerId id : due) {
    std::shared_ptr<Task> tick;
    {
      std::lock_guard lock(mutex_);
      const auto it = timers_.find(id);
      // Each timer is looked up again before it runs, because an earlier tick may have stopped it.
      if (it == timers_.end() || it->second.running) continue;  // stopped by an earlier tick
      it->second.running = true;
      // The shared_ptr keeps the tick alive even if StopTimer erases the entry while the tick
      // runs.
      tick = it->second.tick;
    }
    try {
      (*tick)();
    } catch (...) {
      ReportEscaped("Timer", std::current_exception());
    }
    std::lock_guard lock(mutex_);
    const auto it = timers_.find(id);
    if (it != timers_.end()) {
      it->second.running = false;
      // The next due time counts from the end of the tick. Example: with an interval of 1000 ms
      // and a tick taking 300 ms, the next tick comes about 1300 ms after this one started.
      it->second.due = std::chrono::steady_clock::now() + it->second.interval;
    }
  }
}

}  // namespace bramble
