// What the next writer into a folder clears of a killed writer's temporary files, and what it
// must leave: other names, links, folders, files with more names, files of other users, files
// still locked by a live writer, and files changed too recently.

#include "platform/fs/stale_temp_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/fs/temp_entry.h"
#include "platform/fs/unique_fd.h"
#include "platform/time/clock.h"
#include "support/file_checks.h"
#include "support/temp_dir.h"

namespace bramble {
namespace {

using testing::Exists;
using testing::OpenFolder;
using testing::TempDir;

// This is a name in the temporary form the tests treat as removable. Each case below changes one
// part of it: the letter case of the digits, the digit count, a prefix before it or the extension.
constexpr char kLeftover[] = ".bramble-0123456789abcdef.tmp";

class StaleTempFilesTest : public ::testing::Test {
 protected:
  // Staleness is judged against clock_ rather than the real time for every test. TearDown hands
  // the clock back with nullptr before clock_ is destroyed.
  void SetUp() override { SetClock(&clock_); }
  void TearDown() override { SetClock(nullptr); }

  // The clock stands so far after now that a file made now is stale, or at now.
  void Later(bool later) {
    clock_.Set(std::chrono::system_clock::now() +
               (later ? kStaleTempAge + std::chrono::minutes(1) : std::chrono::seconds(0)));
  }

  TempDir dir_;
  ManualClock clock_;
};

TEST_F(StaleTempFilesTest, OnlyAnUnlockedOldFileOfOursUnderATemporaryNameGoes) {
  struct Case {
    const char* what;
    const char* name;
    bool later;
    bool removed;
  };
  const Case cases[] = {
      {"a killed writer's file", kLeftover, true, true},
      {"a file changed within the hour", kLeftover, false, false},
      {"capital hexadecimal digits", ".bramble-0123456789ABCDEF.tmp", true, false},
      {"too few digits", ".bramble-0123456789abcde.tmp", true, false},
      {"a name around ours", "x.bramble-0123456789abcdef.tmp", true, false},
      {"another extension", ".bramble-0123456789abcdef.tmp1", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir_.WriteFile(c.name, "part of a copy");
    Later(c.later);
    // The return value is the number of files removed, so a removable file gives 1 and a kept one
    // gives 0. The file is unlinked after each case so that no case sees another's leftover.
    EXPECT_EQ(RemoveStaleTempFiles(OpenFolder(dir_.path())), c.removed ? 1 : 0);
    EXPECT_EQ(Exists(path), !c.removed);
    ::unlink(path.c_str());
  }
}

// Each kept kind sits alone in its own folder, so a 0 speaks for that one entry: a symlink, a
// directory and a second hard link to the user's file, each under the temporary name.
TEST_F(StaleTempFilesTest, LinksFoldersSharedFilesAndOtherUsersFilesStay) {
  const std::string target = dir_.WriteFile("user/file.txt", "the user's");
  ASSERT_EQ(::mkdir((dir_ / "a").c_str(), 0755), 0);
  ASSERT_EQ(::symlink(target.c_str(), (dir_ / ("a/" + std::string(kLeftover))).c_str()), 0);
  ASSERT_EQ(::mkdir((dir_ / "b").c_str(), 0755), 0);
  ASSERT_EQ(::mkdir((dir_ / ("b/" + std::string(kLeftover))).c_str(), 0700), 0);
  ASSERT_EQ(::mkdir((dir_ / "c").c_str(), 0755), 0);
  ASSERT_EQ(::link(target.c_str(), (dir_ / ("c/" + std::string(kLeftover))).c_str()), 0);
  Later(true);
  for (const char* folder : {"a", "b", "c"}) {
    SCOPED_TRACE(folder);
    EXPECT_EQ(RemoveStaleTempFiles(OpenFolder(dir_ / folder)), 0);
    EXPECT_TRUE(Exists(dir_ / (std::string(folder) + "/" + kLeftover)));
  }
  // The user's file is the target of the link in a and has a second name in c, and it keeps its
  // content.
  EXPECT_EQ(dir_.ReadFile("user/file.txt"), "the user's");

  // The checks above have already run before this skip; only root can chown a file to uid 4242.
  if (::geteuid() != 0) GTEST_SKIP() << "a file of another user can be made by root only";
  const std::string others = dir_.WriteFile(std::string("d/") + kLeftover, "another user's");
  ASSERT_EQ(::chown(others.c_str(), 4242, 4242), 0);
  EXPECT_EQ(RemoveStaleTempFiles(OpenFolder(dir_ / "d")), 0);
  EXPECT_TRUE(Exists(others));
}

TEST_F(StaleTempFilesTest, AFileBeingWrittenStaysHoweverOldItLooks) {
  const FolderHandle folder = OpenFolder(dir_.path());
  std::string name;
  // CreateTempFile fills in name and returns an open descriptor. While writing keeps it open, the
  // file stays even with the clock past kStaleTempAge.
  const UniqueFd writing(CreateTempFile(folder, 0600, name));
  ASSERT_GE(writing.get(), 0);
  ASSERT_TRUE(IsTempEntryName(name)) << name;
  Later(true);
  EXPECT_EQ(RemoveStaleTempFiles(folder), 0);
  EXPECT_TRUE(Exists(dir_ / name));
}

TEST_F(StaleTempFilesTest, TheFirstTemporaryFileOfAProcessInAFolderClearsItsLeftovers) {
  const std::string left = dir_.WriteFile(kLeftover, "half a copy");
  Later(true);
  // Clears the process-wide record of folders already cleared, so the next CreateTempFile in this
  // folder is the first one there and runs the clearing.
  ForgetClearedFoldersForTesting();
  const FolderHandle folder = OpenFolder(dir_.path());
  std::string name;
  {
    const UniqueFd first(CreateTempFile(folder, 0600, name));
    ASSERT_GE(first.get(), 0);
  }
  EXPECT_FALSE(Exists(left));
  EXPECT_EQ(testing::ListNames(dir_.path()), std::vector<std::string>{name});
}

}  // namespace
}  // namespace bramble
