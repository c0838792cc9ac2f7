#include "core/scan/worker_exit.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "core/control/event_loop.h"
#include "core/control/process_main_loop.h"

namespace bramble {
namespace {

TEST(WorkerExit, ASignalNobodyWaitsForLeavesTheMainLoopAlone) {
  // A worker that has told its job of its end signals last. By then the program may have ended
  // its loop: here the loop is gone while still installed, as the worker may have found it.
  auto loop = std::make_unique<EventLoop>();
  SetMainLoop(loop.get());
  TWorkerExit exit;
  loop.reset();
  std::thread([&exit] { exit.Signal(); }).join();
  SetMainLoop(nullptr);
  EXPECT_TRUE(exit.Done());
}

TEST(WorkerExit, TheMainThreadWaitingForAnExitServesItsLoopUntilTheSignal) {
  EventLoop loop;
  SetMainLoop(&loop);
  TWorkerExit exit;
  int handed_over = 0;
  std::thread worker([&] {
    for (int i = 0; i < 3; ++i) CallOnMainThread([&] { ++handed_over; });
    exit.Signal();
  });
  exit.Wait();
  EXPECT_TRUE(exit.Done());
  EXPECT_EQ(handed_over, 3);
  worker.join();
  exit.Wait();  // once signalled, a wait returns at once
  SetMainLoop(nullptr);
}

}  // namespace
}  // namespace bramble
