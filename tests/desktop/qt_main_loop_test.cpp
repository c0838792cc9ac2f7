/*
 * Tests QtMainLoop, which runs calls from other threads on the thread that serves Qt's events.
 * Post queues a call. CallAndWait blocks its caller until the call has run, returns whether it
 * ran, and rethrows the call's exception in the caller. StartTimer and StopTimer manage repeating
 * callbacks, and ServeUntil keeps serving calls and timers while the main thread waits. After
 * Shutdown, queued and later calls are refused. The test thread itself processes Qt events, so
 * every call and tick runs there.
 */
#include "desktop/qt_main_loop.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <thread>
#include <vector>

namespace bramble {
namespace {

using namespace std::chrono_literals;

// Runs Qt's loop until `done` or 5 seconds.
bool RunQtUntil(const std::function<bool()>& done) {
  // Processes events in slices of at most 20 ms, so a call that never arrives fails the test after
  // 5 seconds instead of hanging it. It returns false only on that timeout.
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

TEST(QtMainLoopTest, WorkersCallsRunOnTheMainThreadInOrderAndCarryExceptionsBack) {
  QtMainLoop loop;
  const auto main_thread = std::this_thread::get_id();
  std::vector<int> order;
  std::atomic<bool> worker_done{false};
  bool threw = false;
  // The worker posts 1 and then waits on 2, so the order {1, 2} shows that Post and CallAndWait
  // share one queue served in order.
  std::thread worker([&] {
    loop.Post([&] { order.push_back(1); });
    // This call also checks its thread id against the main thread, which shows the call did not
    // run on the worker.
    EXPECT_TRUE(loop.CallAndWait([&] {
      EXPECT_EQ(std::this_thread::get_id(), main_thread);
      order.push_back(2);
    }));
    try {
      // The exception thrown on the main thread must come out of CallAndWait in the worker, where
      // the catch sets threw.
      loop.CallAndWait([] { throw std::runtime_error("refused"); });
    } catch (const std::runtime_error&) {
      threw = true;
    }
    worker_done = true;
  });
  // The worker's CallAndWait returns only after the main thread has served the call, so events are
  // processed here until the worker sets worker_done.
  EXPECT_TRUE(RunQtUntil([&] { return worker_done.load(); }));
  worker.join();
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  EXPECT_TRUE(threw);
}

TEST(QtMainLoopTest, ACallThatWaitsInsideDoesNotHoldUpTheCallsQueuedBehindIt) {
  QtMainLoop loop;
  std::atomic<bool> second_ran{false};
  bool first_saw_second = false;
  // The first call spins Qt's own loop, as a modal window does, until the second has run.
  loop.Post([&] { first_saw_second = RunQtUntil([&] { return second_ran.load(); }); });
  loop.Post([&] { second_ran = true; });
  EXPECT_TRUE(RunQtUntil([&] { return second_ran.load(); }));
  // This lets the first call's nested loop see the flag and return, so first_saw_second is
  // assigned before it is checked.
  QCoreApplication::processEvents();
  EXPECT_TRUE(first_saw_second);
}

TEST(QtMainLoopTest, ServeUntilServesCallsAndTimersWhileTheMainThreadWaits) {
  QtMainLoop loop;
  std::atomic<int> calls{0};
  int ticks = 0;
  const auto timer = loop.StartTimer(10ms, [&] { ++ticks; });
  std::thread worker([&] {
    for (int i = 0; i < 20; ++i) loop.CallAndWait([&] { ++calls; });
  });
  // The predicate needs all 20 worker calls and at least two 10 ms ticks, so both calls and timers
  // must be served while ServeUntil waits.
  EXPECT_TRUE(loop.ServeUntil([&] { return calls == 20 && ticks >= 2; }, 5s));
  worker.join();
  loop.StopTimer(timer);
  // The predicate is never true, so ServeUntil returns false once 30 ms have passed.
  EXPECT_FALSE(loop.ServeUntil([] { return false; }, 30ms));
}

TEST(QtMainLoopTest, ShutdownReleasesWaitingWorkersAndRefusesFurtherCalls) {
  QtMainLoop loop;
  std::promise<bool> answer;
  // FAIL() inside the call would mark the test failed if Shutdown let the queued call run.
  std::thread worker([&] { answer.set_value(loop.CallAndWait([] { FAIL() << "ran after shutdown"; })); });
  // The call is queued before the loop shuts down; it never runs.
  std::this_thread::sleep_for(50ms);
  loop.Shutdown();
  EXPECT_FALSE(answer.get_future().get());
  worker.join();
  // The call runs on another thread through std::async, so a CallAndWait that still blocked after
  // Shutdown would hang the test instead of returning false.
  EXPECT_FALSE(std::async(std::launch::async, [&] { return loop.CallAndWait([] {}); }).get());
  QCoreApplication::processEvents();
}

TEST(QtMainLoopTest, ATimerStoppedFromItsOwnTickTicksNoMore) {
  QtMainLoop loop;
  int ticks = 0;
  MainLoop::TimerId id = 0;
  // id is captured by reference and is assigned before the first tick can be served. The tick
  // therefore stops its own timer.
  id = loop.StartTimer(5ms, [&] {
    ++ticks;
    loop.StopTimer(id);
  });
  EXPECT_TRUE(RunQtUntil([&] { return ticks > 0; }));
  // Serving 50 ms more gives a second tick time to show up if StopTimer from inside the tick did
  // not take effect.
  loop.ServeUntil([] { return false; }, 50ms);
  EXPECT_EQ(ticks, 1);
}

}  // namespace
}  // namespace bramble
