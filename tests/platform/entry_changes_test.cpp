/*
 * Tests entry operations that work through a FolderHandle plus a name. SetUp fills a temp folder
 * with a regular file, a link to it, a FIFO, an empty folder, a non-empty folder and a link to a
 * folder. No operation follows a link at the given name: status and times belong to the link
 * itself, removal refuses links and non-empty folders, and file heads come only from regular
 * files. A missing name gives an empty result or false. ToSystemTime is checked separately against
 * the range of the system clock.
 */
#include "platform/entry_changes.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/entry_status.h"
#include "support/temp_dir.h"

namespace bramble {
namespace {

using testing::TempDir;

// With AT_SYMLINK_NOFOLLOW the times are set on a link itself, not on its target, in whole
// seconds.
void BackDate(const std::string& path, std::int64_t access, std::int64_t write) {
  const struct timespec stamps[2] = {{static_cast<time_t>(access), 0},
                                     {static_cast<time_t>(write), 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), stamps, AT_SYMLINK_NOFOLLOW), 0) << path;
}

class EntryOpsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.WriteFile("target.txt", "0123456789");
    // The link holds the target's absolute path, so it resolves wherever it is read from.
    ASSERT_EQ(::symlink((dir / "target.txt").c_str(), (dir / "link").c_str()), 0);
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0644), 0);
    ASSERT_EQ(::mkdir((dir / "empty").c_str(), 0755), 0);
    dir.WriteFile("full/x", "");
    ASSERT_EQ(::symlink((dir / "empty").c_str(), (dir / "folder-link").c_str()), 0);
    // The result of Open is dereferenced as is, so the test relies on the temp folder opening; it
    // is opened after all entries exist.
    folder = std::move(*FolderHandle::Open(dir.path()));
  }

  TempDir dir;
  FolderHandle folder;
};

TEST_F(EntryOpsTest, AStatusDescribesTheEntryItselfNeverALinksTarget) {
  // The target and the link get different times, so values read from the link prove it was not
  // followed.
  BackDate(dir / "target.txt", 1'000'000'000, 1'100'000'000);
  BackDate(dir / "link", 1'200'000'000, 1'300'000'000);

  const auto target = ReadEntryStatus(folder, "target.txt");
  const auto link = ReadEntryStatus(folder, "link");
  ASSERT_TRUE(target && link);
  EXPECT_EQ(target->kind, EntryKind::kFile);
  EXPECT_EQ(target->size, 10);
  EXPECT_EQ(target->last_write.seconds, 1'100'000'000);
  EXPECT_EQ(link->kind, EntryKind::kLink);
  EXPECT_EQ(link->last_access.seconds, 1'200'000'000);
  EXPECT_EQ(link->last_write.seconds, 1'300'000'000);
  // A FIFO is neither a file, a folder nor a link, so it is reported as kOther.
  EXPECT_EQ(ReadEntryStatus(folder, "pipe")->kind, EntryKind::kOther);
  EXPECT_FALSE(ReadEntryStatus(folder, "missing"));
}

TEST_F(EntryOpsTest, SettingTimesOfALinkLeavesItsTargetAlone) {
  BackDate(dir / "target.txt", 1'000'000'000, 1'000'000'000);
  // The sub-second parts 5 and 7 must come back unchanged, so precision beyond whole seconds is
  // kept.
  ASSERT_TRUE(SetEntryTimes(folder, "link", {1'500'000'000, 5}, {1'600'000'000, 7}));
  const auto link = ReadEntryStatus(folder, "link");
  EXPECT_EQ(link->last_access, (EntryTime{1'500'000'000, 5}));
  EXPECT_EQ(link->last_write, (EntryTime{1'600'000'000, 7}));
  // The target keeps its backdated write time.
  EXPECT_EQ(ReadEntryStatus(folder, "target.txt")->last_write.seconds, 1'000'000'000);
  EXPECT_FALSE(SetEntryTimes(folder, "missing", {}, {}));
}

TEST_F(EntryOpsTest, OnlyAnEmptyRealFolderIsRemoved) {
  EXPECT_FALSE(RemoveEmptyFolder(folder, "full"));
  // A link to an empty folder is still refused, and so is a regular file.
  EXPECT_FALSE(RemoveEmptyFolder(folder, "folder-link"));
  EXPECT_FALSE(RemoveEmptyFolder(folder, "target.txt"));
  EXPECT_TRUE(RemoveEmptyFolder(folder, "empty"));
  EXPECT_FALSE(ReadEntryStatus(folder, "empty"));
  // The refused non-empty folder is still there.
  EXPECT_TRUE(ReadEntryStatus(folder, "full"));
}

TEST_F(EntryOpsTest, TheHeadOfARegularFileOnlyAndNoWaitOnAFifo) {
  // A 4-byte limit on the 10-byte file gives the first 4 bytes with the full size; a limit past
  // the end gives the whole file.
  const auto head = ReadFileHead(folder, "target.txt", 4);
  ASSERT_TRUE(head);
  EXPECT_EQ(head->bytes, "0123");
  EXPECT_EQ(head->size, 10);
  EXPECT_EQ(ReadFileHead(folder, "target.txt", 100)->bytes, "0123456789");
  EXPECT_FALSE(ReadFileHead(folder, "link", 4));
  EXPECT_FALSE(ReadFileHead(folder, "pipe", 4));  // would block forever if opened for reading
  EXPECT_FALSE(ReadFileHead(folder, "empty", 4));
}

TEST(EntryTime, MomentsOutsideTheClocksRangeHaveNone) {
  // Negative seconds with a large sub-second part are still in range, while the int64 extremes
  // cannot be held by the system clock.
  EXPECT_TRUE(ToSystemTime({0, 0}));
  EXPECT_TRUE(ToSystemTime({-1'000'000'000, 999'999'999}));
  EXPECT_FALSE(ToSystemTime({INT64_MAX, 0}));
  EXPECT_FALSE(ToSystemTime({INT64_MIN, 0}));
}

}  // namespace
}  // namespace bramble
