/*
 * Tests the one-instance guard inside a private runtime folder that is set through
 * BRAMBLE_RUNTIME_DIR. The first holder takes the guard, later contenders are refused, and a
 * request to come to the front reaches the holder's FrontRequested signal. The holder only hears a
 * request while its Qt event loop turns. So each test pumps events with ServeUntil while the asker
 * runs on another thread or in a separate process.
 */
#include "desktop/single_instance.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QSignalSpy>
#include <chrono>
#include <thread>

#include "support/scoped_variable.h"
#include "support/temp_dir.h"

namespace bramble::testing {
namespace {

// Pumps the event loop in 20 ms slices with a 10 ms sleep between them until done() holds. It
// returns false after 60 seconds, so a lost signal fails the test instead of hanging it.
bool ServeUntil(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

TEST(SingleInstanceTest, OnlyOneHolderAndItHearsTheFrontRequest) {
  TempDir dir;
  ScopedVariable runtime("BRAMBLE_RUNTIME_DIR", dir.path());
  SingleInstance first;
  ASSERT_TRUE(first.TryBecomeFirst());
  SingleInstance second;
  EXPECT_FALSE(second.TryBecomeFirst());
  QSignalSpy front(&first, &SingleInstance::FrontRequested);
  bool sent = false;
  // The ask waits for the holder, which only answers while this thread serves events, so the ask
  // runs on its own thread; sent is read only after join.
  std::thread asker([&] { sent = SingleInstance::AskFirstToFront(); });
  EXPECT_TRUE(ServeUntil([&] { return front.count() > 0; }));
  asker.join();
  EXPECT_TRUE(sent);
}

TEST(SingleInstanceTest, ALockLetGoOfCanBeTakenAgainOverAStaleSocket) {
  TempDir dir;
  ScopedVariable runtime("BRAMBLE_RUNTIME_DIR", dir.path());
  {
    SingleInstance first;
    ASSERT_TRUE(first.TryBecomeFirst());
  }
  // A leftover file at the socket's name must not keep a new holder out once the lock itself has
  // been let go.
  dir.WriteFile("brambleui.instance", "left by a crash");
  SingleInstance again;
  EXPECT_TRUE(again.TryBecomeFirst());
}

// The real program started while this process holds the instance ends at once with 0 and asks
// this one to come to the front.
TEST(SingleInstanceTest, ASecondProgramEndsWithZeroAndBringsTheFirstToTheFront) {
  TempDir dir;
  ScopedVariable runtime("BRAMBLE_RUNTIME_DIR", dir.path());
  ScopedVariable settings("BRAMBLE_SETTINGS", dir / "settings.conf");
  SingleInstance first;
  ASSERT_TRUE(first.TryBecomeFirst());
  QSignalSpy front(&first, &SingleInstance::FrontRequested);
  QProcess second;
  second.start(BRAMBLEUI_PROGRAM_PATH, {});
  ASSERT_TRUE(second.waitForStarted(60000));
  // Events are served while waiting because the second program can only finish after the first has
  // taken its front request.
  ASSERT_TRUE(ServeUntil([&] { return second.state() == QProcess::NotRunning; }));
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  // The second program's error output is attached, so a nonzero exit shows why it failed.
  EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
  EXPECT_TRUE(ServeUntil([&] { return front.count() > 0; }));
}

}  // namespace
}  // namespace bramble::testing
