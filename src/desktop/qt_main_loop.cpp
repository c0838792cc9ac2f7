#include "desktop/qt_main_loop.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <future>
#include <string>

#include "core/control/escaped_exception.h"

namespace bramble {
namespace {

// A waiting ServeUntil looks at its condition and at Qt's events at least this often.
constexpr std::chrono::milliseconds kConditionPoll{10};

void ReportEscaped(const char* where, std::exception_ptr error) {
  TraceEscapedException("QtMainLoop", where, error);
}

}  // namespace

struct QtMainLoop::PendingCall {
  Task task;
  bool waited_for = false;
  std::promise<bool> finished;  // only for calls a worker waits for
};

QtMainLoop::QtMainLoop() : main_thread_(std::this_thread::get_id()) {}

QtMainLoop::~QtMainLoop() {
  Shutdown();
}

void QtMainLoop::Shutdown() {
  std::deque<std::shared_ptr<PendingCall>> dropped;
  {
    std::lock_guard lock(mutex_);
    shut_down_ = true;
    dropped.swap(calls_);
    wake_.notify_all();
  }
  for (auto& call : dropped) {
    if (call->waited_for) call->finished.set_value(false);
  }
  if (IsMainThread()) timers_.clear();
}

void QtMainLoop::Enqueue(std::shared_ptr<PendingCall> call) {
  {
    std::lock_guard lock(mutex_);
    if (shut_down_) {
      if (call->waited_for) call->finished.set_value(false);
      return;
    }
    calls_.push_back(std::move(call));
    wake_.notify_all();
    if (invocation_pending_) return;
    invocation_pending_ = true;
  }
  PostInvocation();
}

void QtMainLoop::PostInvocation() {
  QMetaObject::invokeMethod(this, [this] { ServeOneInTurn(); }, Qt::QueuedConnection);
}

// Each call has its own turn on Qt's loop: the next turn is posted before this call runs, so a
// call that spins a nested loop (a modal window) still lets the calls behind it run. Posting it
// fresh matters: a nested loop delivers newly posted events, not always those posted before the
// outer delivery began.
void QtMainLoop::ServeOneInTurn() {
  bool more = false;
  {
    std::lock_guard lock(mutex_);
    invocation_pending_ = calls_.size() > 1;
    more = invocation_pending_;
  }
  if (more) PostInvocation();
  ServeOne();
}

void QtMainLoop::Post(Task task) {
  auto call = std::make_shared<PendingCall>();
  call->task = std::move(task);
  Enqueue(std::move(call));
}

bool QtMainLoop::CallAndWait(Task task) {
  if (IsMainThread()) {
    task();
    return true;
  }
  auto call = std::make_shared<PendingCall>();
  call->task = std::move(task);
  call->waited_for = true;
  auto result = call->finished.get_future();
  Enqueue(std::move(call));
  return result.get();
}

bool QtMainLoop::ServeOne() {
  std::shared_ptr<PendingCall> call;
  {
    std::lock_guard lock(mutex_);
    if (calls_.empty()) return false;
    call = std::move(calls_.front());
    calls_.pop_front();
  }
  if (!call->waited_for) {
    try {
      call->task();
    } catch (...) {
      ReportEscaped("Post", std::current_exception());
    }
    return true;
  }
  try {
    call->task();
    call->finished.set_value(true);
  } catch (...) {
    call->finished.set_exception(std::current_exception());
  }
  return true;
}

MainLoop::TimerId QtMainLoop::StartTimer(std::chrono::milliseconds interval, Task tick) {
  const TimerId id = next_timer_id_++;
  Timer& entry = timers_[id];
  entry.tick = std::make_shared<Task>(std::move(tick));
  entry.timer = std::make_unique<QTimer>();
  entry.timer->setInterval(static_cast<int>(interval.count()));
  QObject::connect(entry.timer.get(), &QTimer::timeout, this, [this, id] { Tick(id); });
  entry.timer->start();
  return id;
}

void QtMainLoop::StopTimer(TimerId id) {
  const auto it = timers_.find(id);
  if (it == timers_.end()) return;
  it->second.timer->stop();
  // A timer stopped from its own tick goes once the tick has returned.
  if (it->second.running) {
    it->second.tick.reset();
    return;
  }
  timers_.erase(it);
}

void QtMainLoop::Tick(TimerId id) {
  auto it = timers_.find(id);
  if (it == timers_.end() || it->second.running || !it->second.tick) return;
  it->second.running = true;
  const std::shared_ptr<Task> tick = it->second.tick;
  try {
    (*tick)();
  } catch (...) {
    ReportEscaped("Timer", std::current_exception());
  }
  it = timers_.find(id);
  if (it == timers_.end()) return;
  it->second.running = false;
  if (!it->second.tick) timers_.erase(it);
}

bool QtMainLoop::IsMainThread() const {
  return std::this_thread::get_id() == main_thread_;
}

bool QtMainLoop::ServeUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (done()) return true;
    while (ServeOne()) {
      if (done()) return true;
    }
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (done()) return true;
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return false;
    std::unique_lock lock(mutex_);
    wake_.wait_until(lock, std::min(deadline, now + kConditionPoll),
                     [this] { return !calls_.empty() || woken_ || shut_down_; });
    woken_ = false;
  }
}

void QtMainLoop::Wake() {
  std::lock_guard lock(mutex_);
  woken_ = true;
  wake_.notify_all();
}

}  // namespace bramble
