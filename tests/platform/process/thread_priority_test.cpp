#include "platform/process/thread_priority.h"

#include <gtest/gtest.h>

#include <thread>

namespace bramble {
namespace {

// Each case runs in a thread of its own so that the test runner keeps its scheduling.
template <class Body>
void InFreshThread(Body body) {
  std::thread thread(body);
  thread.join();
}

TEST(ThreadPriority, IdleClassAndNiceValuesReachTheThread) {
  InFreshThread([] {
    const int self = CurrentThreadId();
    ThreadScheduling now;
    ASSERT_TRUE(ApplyThreadScheduling(self, {false, 5}));
    ASSERT_TRUE(ReadThreadScheduling(self, now));
    EXPECT_EQ(now, (ThreadScheduling{false, 5}));

    ASSERT_TRUE(ApplyThreadScheduling(self, {true, 0}));
    ASSERT_TRUE(ReadThreadScheduling(self, now));
    EXPECT_TRUE(now.idle);
  });
}

TEST(ThreadPriority, ARefusedLevelLeavesTheThreadAsItWas) {
  InFreshThread([] {
    const int self = CurrentThreadId();
    ASSERT_TRUE(ApplyThreadScheduling(self, {false, 10}));
    // Raising the priority needs a privilege the process may lack; either way the thread ends up
    // with exactly what the answer says.
    const bool taken = ApplyThreadScheduling(self, {false, -5});
    ThreadScheduling now;
    ASSERT_TRUE(ReadThreadScheduling(self, now));
    EXPECT_EQ(now.nice, taken ? -5 : 10);
    EXPECT_FALSE(now.idle);
  });
}

}  // namespace
}  // namespace bramble
