/*
 * Keeps the installed loop in an atomic pointer, stored with release and read with acquire, and
 * routes CallOnMainThread through whatever loop is installed at the moment of the call.
 */
#include "core/control/process_main_loop.h"

#include <atomic>

namespace bramble {
namespace {

std::atomic<MainLoop*> g_main_loop{nullptr};

}  // namespace

void SetMainLoop(MainLoop* loop) {
  g_main_loop.store(loop, std::memory_order_release);
}

MainLoop* GetMainLoop() {
  return g_main_loop.load(std::memory_order_acquire);
}

bool CallOnMainThread(const Task& task) {
  MainLoop* loop = GetMainLoop();
  if (loop == nullptr) {
    task();
    return true;
  }
  return loop->CallAndWait(task);
}

}  // namespace bramble
