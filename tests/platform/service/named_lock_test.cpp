#include "platform/service/named_lock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/service/runtime_folder.h"
#include "service_fixture.h"
#include "support/file_checks.h"

namespace bramble {
namespace {

using namespace std::chrono_literals;
using testing::ServiceFolders;

constexpr char kDesktopLock[] = "Bramble SweeperOneInstance32.Default";

// A child process that takes the lock and keeps it until it is killed.
class LockHolder {
 public:
  explicit LockHolder(const std::string& name) {
    int ready[2];
    if (::pipe(ready) != 0) throw std::runtime_error("pipe");
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(ready[0]);
      auto lock = NamedLock::TryAcquire(name);
      const char taken = lock ? 'y' : 'n';
      (void)!::write(ready[1], &taken, 1);
      for (;;) ::pause();
    }
    ::close(ready[1]);
    char taken = 'n';
    (void)!::read(ready[0], &taken, 1);
    ::close(ready[0]);
    took_ = taken == 'y';
  }
  ~LockHolder() { Kill(); }

  bool took() const { return took_; }
  // The holder dies without letting go on its own.
  void Kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  bool took_ = false;
};

TEST(NamedLock, HeldByAnotherProcessUntilThatProcessDies) {
  ServiceFolders folders;
  EXPECT_FALSE(NamedLock::IsHeld(kDesktopLock));
  LockHolder holder(kDesktopLock);
  ASSERT_TRUE(holder.took());

  EXPECT_TRUE(NamedLock::IsHeld(kDesktopLock));
  EXPECT_FALSE(NamedLock::TryAcquire(kDesktopLock).has_value());
  EXPECT_FALSE(NamedLock::WaitUntilFree(kDesktopLock, 50ms));
  // Testing the lock never takes it: the holder's lock is all there is.
  EXPECT_FALSE(NamedLock::IsHeld("Bramble SweeperOneInstance32.Other"));

  holder.Kill();
  EXPECT_TRUE(NamedLock::WaitUntilFree(kDesktopLock, 20s));
  EXPECT_TRUE(NamedLock::TryAcquire(kDesktopLock).has_value());
}

TEST(NamedLock, HeldInThisProcessUntilTheObjectGoes) {
  ServiceFolders folders;
  {
    auto lock = NamedLock::TryAcquire(kDesktopLock);
    ASSERT_TRUE(lock.has_value());
    EXPECT_TRUE(NamedLock::IsHeld(kDesktopLock));
    EXPECT_FALSE(NamedLock::TryAcquire(kDesktopLock).has_value());
    // Moving the lock keeps it held.
    NamedLock moved = std::move(*lock);
    lock.reset();
    EXPECT_TRUE(NamedLock::IsHeld(kDesktopLock));
  }
  EXPECT_FALSE(NamedLock::IsHeld(kDesktopLock));
  EXPECT_TRUE(NamedLock::WaitUntilFree(kDesktopLock, 0ms));
}

TEST(NamedLock, EveryNameIsOneFileInsideTheRuntimeFolder) {
  ServiceFolders folders;
  EXPECT_EQ(NamedLock::PathOf(kDesktopLock), folders.runtime() + "/" + kDesktopLock + ".lock");
  EXPECT_EQ(NamedLock::PathOf("../up/and\naway%"),
            folders.runtime() + "/..%2Fup%2Fand%0Aaway%25.lock");

  auto slash = NamedLock::TryAcquire("a/b");
  ASSERT_TRUE(slash.has_value());
  // Names that only differ where one is encoded stay apart.
  EXPECT_TRUE(NamedLock::TryAcquire("a%2Fb").has_value());
  EXPECT_FALSE(NamedLock::IsHeld("a_b"));
  EXPECT_EQ(testing::ListNames(folders.runtime()),
            (std::vector<std::string>{"a%252Fb.lock", "a%2Fb.lock"}));
}

TEST(NamedLock, ALinkOrFifoAtTheLockPathIsNeverFollowed) {
  ServiceFolders folders;
  const std::string target = folders.dir().WriteFile("target", "keep");
  ASSERT_EQ(::symlink(target.c_str(), NamedLock::PathOf("linked").c_str()), 0);
  EXPECT_FALSE(NamedLock::TryAcquire("linked").has_value());
  EXPECT_FALSE(NamedLock::IsHeld("linked"));
  EXPECT_EQ(folders.dir().ReadFile("target"), "keep");

  // Opening a fifo for reading would wait for a writer forever.
  ASSERT_EQ(::mkfifo(NamedLock::PathOf("fifo").c_str(), 0644), 0);
  EXPECT_FALSE(NamedLock::TryAcquire("fifo").has_value());
  EXPECT_FALSE(NamedLock::IsHeld("fifo"));
}

// A chosen runtime folder is taken as it is; whether it may be used is judged when a file in it is
// opened (runtime_folder_test.cpp).
TEST(RuntimeFolder, TheChosenOneWhenSet) {
  testing::TempDir dir;
  testing::ScopedVariable chosen("BRAMBLE_RUNTIME_DIR", dir.path());
  testing::ScopedVariable session("XDG_RUNTIME_DIR", "/");
  EXPECT_EQ(RuntimeFolder(), dir.path());
}

}  // namespace
}  // namespace bramble
