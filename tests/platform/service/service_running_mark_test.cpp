/*
 * Tests the pid file a service keeps in the runtime folder while it runs. Announcing creates and
 * locks the file and writes the process's pid, and ending the returned mark deletes it.
 * ReadServiceMark reports none, starting or running from whether anyone holds the file's lock and
 * whether the file holds the holder's pid. ServiceFolders points the runtime folder at a fresh
 * temporary folder, so no test touches the machine's pid files.
 */
#include "platform/service/service_running_mark.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/service/lock_file.h"
#include "service_fixture.h"
#include "support/file_checks.h"

namespace bramble {
namespace {

using testing::ServiceFolders;

// Each test builds its own ServiceFolders, so reusing one name carries no state from test to test.
constexpr char kName[] = "ServiceBrambleSweeperVer1";

TEST(ServiceRunningMark, OneInstanceAtATimeAndItsPidFileGoesWithIt) {
  ServiceFolders folders;
  // For example, <temp>/run/ServiceBrambleSweeperVer1.pid, taken from BRAMBLE_RUNTIME_DIR.
  const std::string path = folders.runtime() + "/" + kName + ".pid";
  EXPECT_EQ(ServicePidPath(kName), path);
  EXPECT_EQ(ReadServiceMark(kName).state, ServiceMark::State::kNone);
  {
    std::string error;
    // The mark lives only to the end of this block; the checks after the block rely on its end
    // removing the file.
    auto mark = ServiceRunningMark::Announce(kName, &error);
    ASSERT_TRUE(mark.has_value()) << error;
    EXPECT_EQ(folders.dir().ReadFile(std::string("run/") + kName + ".pid"),
              std::to_string(::getpid()) + "\n");
    // Others may read the pid, and only the owner may write it.
    EXPECT_EQ(testing::ModeOf(path), 0644u);
    const ServiceMark read = ReadServiceMark(kName);
    EXPECT_EQ(read.state, ServiceMark::State::kRunning);
    EXPECT_EQ(read.pid, ::getpid());

    std::string second_error;
    // The first mark is still held, so even this same process cannot announce again, and the error
    // says why.
    EXPECT_FALSE(ServiceRunningMark::Announce(kName, &second_error).has_value());
    EXPECT_NE(second_error.find("another instance"), std::string::npos) << second_error;
  }
  EXPECT_FALSE(testing::Exists(path));
  EXPECT_EQ(ReadServiceMark(kName).state, ServiceMark::State::kNone);
}

// A pid file whose lock nobody holds was left by a killed service; its pid (here 1, a live
// process) says nothing, and a new instance takes the file over.
TEST(ServiceRunningMark, APidFileNobodyLocksIsStaleAndTakenOver) {
  ServiceFolders folders;
  folders.dir().WriteFile(std::string("run/") + kName + ".pid", "1\n");
  // Nobody holds the lock, so the file's pid does not count as a running service.
  EXPECT_EQ(ReadServiceMark(kName).state, ServiceMark::State::kNone);

  auto mark = ServiceRunningMark::Announce(kName, nullptr);
  ASSERT_TRUE(mark.has_value());
  EXPECT_EQ(ReadServiceMark(kName).pid, ::getpid());
}

// Between taking the lock and writing its own pid, a new instance's file still holds the old pid.
TEST(ServiceRunningMark, ALockedFileWithoutThePidWrittenIsStarting) {
  ServiceFolders folders;
  const std::string path = folders.dir().WriteFile(std::string("run/") + kName + ".pid", "1\n");
  // Locks the existing file without rewriting it, so it still holds the old pid, as a starting
  // instance's file does.
  const UniqueFd starting = TakeLockFile(path, 0644);
  ASSERT_GE(starting.get(), 0);
  const ServiceMark read = ReadServiceMark(kName);
  EXPECT_EQ(read.state, ServiceMark::State::kStarting);
  // A starting instance reports pid 0 rather than the stale pid still in the file.
  EXPECT_EQ(read.pid, 0);
}

TEST(ServiceRunningMark, WhatIsNoFileOfOursIsLeftAsItIs) {
  ServiceFolders folders;
  const std::string path = ServicePidPath(kName);
  const std::string target = folders.dir().WriteFile("target", "keep\n");

  // A symbolic link at the pid path is refused, so nothing is written through to its target.
  ASSERT_EQ(::symlink(target.c_str(), path.c_str()), 0);
  EXPECT_FALSE(ServiceRunningMark::Announce(kName, nullptr).has_value());
  EXPECT_EQ(folders.dir().ReadFile("target"), "keep\n");
  ASSERT_EQ(::unlink(path.c_str()), 0);

  // A fifo is refused too, reads as no mark, and is left in place.
  ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
  EXPECT_FALSE(ServiceRunningMark::Announce(kName, nullptr).has_value());
  EXPECT_EQ(ReadServiceMark(kName).state, ServiceMark::State::kNone);
  EXPECT_TRUE(testing::Exists(path));
  ASSERT_EQ(::unlink(path.c_str()), 0);

  if (::geteuid() == 0) {  // only root can give a file away
    folders.dir().WriteFile(std::string("run/") + kName + ".pid", "1\n");
    ::chmod(path.c_str(), 0666);
    // With mode 0666 and another owner, the file could have been written by anyone; it is refused
    // and keeps its contents.
    ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
    std::string error;
    EXPECT_FALSE(ServiceRunningMark::Announce(kName, &error).has_value());
    EXPECT_NE(error.find("another user"), std::string::npos) << error;
    EXPECT_EQ(folders.dir().ReadFile(std::string("run/") + kName + ".pid"), "1\n");
  }
}

TEST(ServiceRunningMark, NamesThatAreNoServiceNamesAreRefused) {
  ServiceFolders folders;
  // These are an empty name, names with a slash, and names starting with a dot or a dash.
  for (const std::string name : {"", "../escape", "a/b", ".hidden", "-option"}) {
    std::string error;
    EXPECT_FALSE(ServiceRunningMark::Announce(name, &error).has_value()) << name;
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(ReadServiceMark(name).state, ServiceMark::State::kNone);
  }
  // None of the refused names left a file behind.
  EXPECT_TRUE(testing::ListNames(folders.runtime()).empty());
}

}  // namespace
}  // namespace bramble
