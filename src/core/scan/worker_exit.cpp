#include "core/scan/worker_exit.h"

#include <chrono>

#include "core/control/process_main_loop.h"

namespace bramble {
namespace {

constexpr std::chrono::seconds kServeSlice{1};

}  // namespace

void TWorkerExit::Signal() {
  std::lock_guard lock(mutex_);
  done_ = true;
  signalled_.notify_all();
  // Woken under the lock: the waiting thread cannot see done_, return and end its loop before
  // the wake is over.
  if (waiting_loop_ != nullptr) waiting_loop_->Wake();
}

bool TWorkerExit::Done() const {
  std::lock_guard lock(mutex_);
  return done_;
}

void TWorkerExit::Wait() {
  MainLoop* loop = GetMainLoop();
  if (loop != nullptr && loop->IsMainThread()) {
    {
      std::lock_guard lock(mutex_);
      if (done_) return;
      waiting_loop_ = loop;  // a Signal comes once, so it never wakes the loop after this wait
    }
    while (!loop->ServeUntil([this] { return Done(); }, kServeSlice)) {
    }
    return;
  }
  std::unique_lock lock(mutex_);
  signalled_.wait(lock, [this] { return done_; });
}

}  // namespace bramble
