/*
 * Checks the small file helpers against real entries in temporary folders: building nested
 * folders, testing for a folder, sizes, empty-file creation and the read-only flag. Links matter
 * throughout. Size and read-only state are those of the link itself. Folders are built through a
 * link that leads to a folder but not through a dangling one, and no file is made through a
 * dangling link either. Failure cases check that nothing is created or changed and that missing
 * entries report false or -1.
 */
#include "platform/fs/file_utils.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "support/temp_dir.h"

namespace bramble {
namespace {

using testing::TempDir;

// lstat inspects a link itself; the mask keeps the permission bits plus set-user, set-group and
// sticky, and drops the file type.
mode_t ModeOf(const std::string& path) {
  struct stat entry {};
  EXPECT_EQ(::lstat(path.c_str(), &entry), 0) << path;
  return entry.st_mode & 07777;
}

// A dangling link still counts as existing, since lstat does not follow it.
bool EntryExists(const std::string& path) {
  struct stat entry {};
  return ::lstat(path.c_str(), &entry) == 0;
}

TEST(ForceFolders, CreatesEveryMissingLevel) {
  // Trailing and repeated slashes must give the same three levels.
  for (const char* typed : {"a/b/c", "a/b/c/", "a//b///c//"}) {
    const TempDir temp;
    ForceFolders(temp / typed);
    EXPECT_TRUE(FolderExists(temp / "a/b/c")) << typed;
  }
}

TEST(ForceFolders, FollowsLinksToFoldersButNeverCreatesThroughADanglingOne) {
  const TempDir temp;
  ForceFolders(temp / "real");
  ASSERT_EQ(::symlink((temp / "real").c_str(), (temp / "link").c_str()), 0);
  ASSERT_EQ(::symlink((temp / "elsewhere").c_str(), (temp / "dangling").c_str()), 0);

  ForceFolders(temp / "link/new/deep");
  ForceFolders(temp / "dangling/x");

  EXPECT_TRUE(FolderExists(temp / "real/new/deep"));
  EXPECT_FALSE(EntryExists(temp / "elsewhere"));
}

TEST(ForceFolders, UnderAnUnusableRootCreatesNothingAndReportsNothing) {
  const TempDir temp;
  const std::string file = temp.WriteFile("file", "keep");
  ForceFolders(temp / "locked");
  ::chmod((temp / "locked").c_str(), 0555);

  // One target runs through a regular file and one lies under /proc, where no folder can be made.
  std::vector<std::string> targets = {file + "/x/y/z", "/proc/bramble-no-such-folder/x/y"};
  if (::geteuid() != 0) targets.push_back(temp / "locked/x/y");  // root may write anyway
  for (const auto& target : targets) {
    ForceFolders(target);
    EXPECT_FALSE(FolderExists(target)) << target;
  }
  EXPECT_EQ(temp.ReadFile("file"), "keep");
  EXPECT_FALSE(EntryExists(temp / "locked/x"));
  ForceFolders("");  // nothing at all
}

TEST(FolderExists, OnlyForFoldersAndLinksToThem) {
  const TempDir temp;
  const std::string file = temp.WriteFile("file", "x");
  ASSERT_EQ(::symlink(temp.path().c_str(), (temp / "link").c_str()), 0);
  EXPECT_TRUE(FolderExists(temp.path()));
  EXPECT_TRUE(FolderExists(temp / "link"));
  EXPECT_TRUE(FolderExists("/"));
  EXPECT_FALSE(FolderExists(file));
  EXPECT_FALSE(FolderExists(temp / "missing"));
  EXPECT_FALSE(FolderExists(""));
}

TEST(GetFileSize64, SizeOfTheEntryItself) {
  const TempDir temp;
  const std::string small = temp.WriteFile("small", "12345");
  const std::string big = temp.WriteFile("big", "");
  ASSERT_EQ(::truncate(big.c_str(), 5LL << 30), 0);  // sparse: beyond 32 bits costs no disk
  const std::string target = temp / "small";
  ASSERT_EQ(::symlink(target.c_str(), (temp / "link").c_str()), 0);

  EXPECT_EQ(GetFileSize64(small), 5);
  EXPECT_EQ(GetFileSize64(big), 5LL << 30);
  // A link's size is the length of the target path it stores, as lstat reports it, not the size of
  // the file it names.
  EXPECT_EQ(GetFileSize64(temp / "link"), static_cast<std::int64_t>(target.size()));
  // Folders and missing entries both give -1 instead of a size.
  EXPECT_EQ(GetFileSize64(temp.path()), -1);
  EXPECT_EQ(GetFileSize64(temp / "missing"), -1);
}

TEST(CreateEmptyFile, OnlyWhereNothingIsYet) {
  const TempDir temp;
  temp.WriteFile("full", "content");
  ASSERT_EQ(::symlink((temp / "target").c_str(), (temp / "dangling").c_str()), 0);

  CreateEmptyFile(temp / "new");
  CreateEmptyFile(temp / "full");
  // Creating through a dangling link must not make the link's target, which is checked below.
  CreateEmptyFile(temp / "dangling");
  CreateEmptyFile(temp / "no-folder/new");

  EXPECT_EQ(GetFileSize64(temp / "new"), 0);
  EXPECT_EQ(temp.ReadFile("full"), "content");
  EXPECT_FALSE(EntryExists(temp / "target"));
  EXPECT_FALSE(EntryExists(temp / "no-folder"));
}

TEST(ReadOnly, ClearingAddsOwnerWriteAndKeepsTheRest) {
  const TempDir temp;
  ForceFolders(temp / "folder");
  struct Case {
    std::string path;
    mode_t before;
    mode_t after;
  };
  // Each case lacks owner write before and gains exactly 0200 after: 04050 becomes 04250, keeping
  // set-user and the group bits.
  const Case cases[] = {{temp.WriteFile("file", "x"), 0444, 0644},
                        {temp.WriteFile("odd", "x"), 04050, 04250},
                        {temp / "folder", 0555, 0755}};
  for (const auto& c : cases) {
    ASSERT_EQ(::chmod(c.path.c_str(), c.before), 0);
    EXPECT_TRUE(IsReadOnly(c.path)) << c.path;
    EXPECT_TRUE(ClearReadOnly(c.path)) << c.path;
    EXPECT_FALSE(IsReadOnly(c.path)) << c.path;
    EXPECT_EQ(ModeOf(c.path), c.after) << c.path;
  }
  EXPECT_FALSE(IsReadOnly(temp / "missing"));
  EXPECT_FALSE(ClearReadOnly(temp / "missing"));
}

TEST(ReadOnly, ALinkIsNeverReadOnlyAndItsTargetStaysSo) {
  const TempDir temp;
  const std::string target = temp.WriteFile("target", "x");
  ::chmod(target.c_str(), 0444);
  ASSERT_EQ(::symlink(target.c_str(), (temp / "link").c_str()), 0);

  // A link reports that it is not read-only, and clearing through it succeeds, yet the target's
  // mode stays 0444.
  EXPECT_FALSE(IsReadOnly(temp / "link"));
  EXPECT_TRUE(ClearReadOnly(temp / "link"));
  EXPECT_EQ(ModeOf(target), 0444u);
}

}  // namespace
}  // namespace bramble
