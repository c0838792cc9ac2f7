#include "core/scan/worker_exit.h"

#include <chrono>

#include "core/control/process_main_loop.h"

namespace bramble {
namespace {

constexpr std::chrono::seconds kServeSlice{1};

}  // namespace

void TWorkerExit::Signal() {
  // The loop is woken first: once done_ is seen, its owner may end it.
  if (MainLoop* loop = GetMainLoop()) loop->Wake();
  std::lock_guard lock(mutex_);
  done_ = true;
  signalled_.notify_all();
}

bool TWorkerExit::Done() const {
  std::lock_guard lock(mutex_);
  return done_;
}

void TWorkerExit::Wait() {
  MainLoop* loop = GetMainLoop();
  if (loop != nullptr && loop->IsMainThread()) {
    while (!loop->ServeUntil([this] { return Done(); }, kServeSlice)) {
    }
    return;
  }
  std::unique_lock lock(mutex_);
  signalled_.wait(lock, [this] { return done_; });
}

}  // namespace bramble
