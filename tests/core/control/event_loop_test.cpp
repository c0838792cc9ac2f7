/*
 * Checks EventLoop, which runs calls on its main thread for worker threads. Workers hand work over
 * by CallAndWait, which blocks until the call ran and returns false if it never will, or by Post,
 * which queues it. The main thread runs them in Run until Quit, or in ServeUntil until a predicate
 * holds or a timeout passes. Timers, exceptions thrown by calls, and shutdown with calls still
 * queued are covered too.
 */
#include "core/control/event_loop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

namespace bramble {
namespace {

using namespace std::chrono_literals;

TEST(EventLoop, EachWorkersRecordsArriveInOrderOnTheMainThread) {
  EventLoop loop;
  constexpr int kWorkers = 4;
  constexpr int kRecords = 500;
  std::vector<std::vector<int>> received(kWorkers);
  std::atomic<int> finished{0};
  std::atomic<bool> off_main_thread{false};
  std::vector<std::thread> workers;
  for (int w = 0; w < kWorkers; ++w) {
    workers.emplace_back([&, w] {
      for (int i = 0; i < kRecords; ++i) {
        // Each worker waits for every call, so its records arrive one at a time in its own order,
        // while different workers' calls interleave.
        ASSERT_TRUE(loop.CallAndWait([&, w, i] {
          if (!loop.IsMainThread()) off_main_thread = true;
          received[w].push_back(i);
        }));
      }
      // The atomic increment lets exactly one worker, the last to finish, see the full count and
      // end the loop.
      if (++finished == kWorkers) loop.Quit();
    });
  }
  loop.Run();
  for (auto& worker : workers) worker.join();
  EXPECT_FALSE(off_main_thread);
  for (const auto& records : received) {
    ASSERT_EQ(records.size(), static_cast<size_t>(kRecords));
    for (int i = 0; i < kRecords; ++i) EXPECT_EQ(records[i], i);
  }
}

TEST(EventLoop, MainThreadWaitingForAWorkerKeepsServingItsCalls) {
  // The worker needs the main thread to take its records before it can finish; the main thread
  // waits for the worker to finish. ServeUntil keeps both moving.
  EventLoop loop;
  std::atomic<bool> worker_done{false};
  int records = 0;
  std::thread worker([&] {
    for (int i = 0; i < 20; ++i) loop.CallAndWait([&] { ++records; });
    worker_done = true;
    // Setting the flag queues no call, so Wake makes the waiting main thread look at the predicate
    // again.
    loop.Wake();
  });
  EXPECT_TRUE(loop.ServeUntil([&] { return worker_done.load(); }, 10s));
  worker.join();
  EXPECT_EQ(records, 20);
}

bool ServeUntilRan(EventLoop& loop, const bool& ran) {
  return loop.ServeUntil([&] { return ran; }, 10s);
}

TEST(EventLoop, ALoopMayEndAsSoonAsItHasSeenWhatAWorkerHandedIt) {
  // The worker is joined only after the loop has gone: nothing but the hand-over orders the two.
  const struct {
    const char* what;
    void (*hand_over)(EventLoop& loop, bool& ran);   // on the worker
    bool (*seen)(EventLoop& loop, const bool& ran);  // on the main thread
  } cases[] = {
      {"a call the worker waits for",
       [](EventLoop& loop, bool& ran) { loop.CallAndWait([&] { ran = true; }); }, ServeUntilRan},
      {"a posted call", [](EventLoop& loop, bool& ran) { loop.Post([&] { ran = true; }); },
       ServeUntilRan},
      {"a quit", [](EventLoop& loop, bool&) { loop.Quit(); },
       [](EventLoop& loop, const bool&) { return loop.Run() == 0; }},
  };
  for (const auto& c : cases) {
    // Twenty rounds vary the timing between the hand-over and the destruction of the loop.
    for (int round = 0; round < 20; ++round) {
      auto loop = std::make_unique<EventLoop>();
      bool ran = false;
      // Binds the loop itself, not the pointer, since the pointer is reset while the worker may
      // still be returning.
      std::thread worker([&c, &ran, &main_loop = *loop] { c.hand_over(main_loop, ran); });
      EXPECT_TRUE(c.seen(*loop, ran)) << c.what;
      loop.reset();
      worker.join();
    }
  }
}

TEST(EventLoop, CallAndWaitOnTheMainThreadRunsAtOnce) {
  EventLoop loop;
  bool ran = false;
  // On the main thread the call runs immediately; queuing it would block forever, since no other
  // thread serves the loop.
  EXPECT_TRUE(loop.CallAndWait([&] { ran = true; }));
  EXPECT_TRUE(ran);
}

TEST(EventLoop, AnExceptionOfACallReachesTheWaitingWorker) {
  EventLoop loop;
  std::string caught;
  std::thread worker([&] {
    try {
      // The exception thrown on the main thread is rethrown here, in the waiting worker.
      loop.CallAndWait([] { throw std::runtime_error("disk gone"); });
    } catch (const std::runtime_error& e) {
      caught = e.what();
    }
    loop.Quit();
  });
  loop.Run();
  worker.join();
  EXPECT_EQ(caught, "disk gone");
}

TEST(EventLoop, ShutdownReleasesWaitingWorkersWithoutRunningTheirCalls) {
  auto loop = std::make_unique<EventLoop>();
  std::atomic<bool> queued{false};
  bool ran = false;
  bool result = true;
  std::thread worker([&] {
    queued = true;
    result = loop->CallAndWait([&] { ran = true; });
  });
  while (!queued) std::this_thread::yield();
  std::this_thread::sleep_for(20ms);  // let the call reach the queue; correctness does not need it
  // Shutdown drops the queued call and releases its waiter with false.
  loop->Shutdown();
  worker.join();
  EXPECT_FALSE(result);
  EXPECT_FALSE(ran);
}

TEST(EventLoop, PostedCallsRunInOrderAndAThrowingOneDoesNotStopTheLoop) {
  EventLoop loop;
  std::vector<int> order;
  loop.Post([&] { order.push_back(1); });
  // A throwing posted call is dropped and the calls after it still run, in the order they were
  // posted.
  loop.Post([] { throw std::runtime_error("ignored"); });
  loop.Post([&] { order.push_back(2); });
  loop.Post([&] { loop.Quit(7); });
  // Run returns the code given to Quit.
  EXPECT_EQ(loop.Run(), 7);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST(EventLoop, TimersTickUntilStoppedAndNeverInsideThemselves) {
  EventLoop loop;
  int ticks = 0;
  int depth = 0;
  int deepest = 0;
  MainLoop::TimerId id = 0;
  // The id is assigned before any tick, since timers only fire while the loop runs.
  id = loop.StartTimer(1ms, [&] {
    ++depth;
    deepest = std::max(deepest, depth);
    ++ticks;
    // Waiting inside a tick serves the loop again; the same timer must not re-enter.
    loop.ServeUntil([] { return false; }, 5ms);
    if (ticks == 3) {
      loop.StopTimer(id);
      loop.Quit();
    }
    --depth;
  });
  loop.Run();
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(deepest, 1);
}

}  // namespace
}  // namespace bramble
