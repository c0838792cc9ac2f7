/*
 * Tests how a path is mapped to its mount and how space is read. MountPointIn parses given
 * mountinfo text and picks the longest mount point that is the path itself or a real parent
 * folder. MountPointOf maps a missing path, or one below a file, to the mount of its nearest
 * existing parent, and gives an empty string for relative or empty paths. GetDiskSpace and
 * GetFreeDiskSpace ask the live file system and give nothing for a missing folder.
 */
#include "platform/fs/disk_space.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace bramble {
namespace {

// The mount point is the fifth field of each line, and "\\040" is mountinfo's escaped space, which
// must become "/home/my disk". Two mounts stacked on /data must still give /data.
constexpr char kMountInfo[] =
    "21 27 0:20 / /proc rw,relatime - proc proc rw\n"
    "27 1 8:1 / / rw,relatime - ext4 /dev/sda1 rw\n"
    "30 27 8:2 / /home rw,relatime - ext4 /dev/sda2 rw\n"
    "31 30 8:3 / /home/my\\040disk rw,relatime - ext4 /dev/sda3 rw\n"
    "32 27 0:40 / /data rw - tmpfs tmpfs rw\n"
    "33 32 0:41 / /data rw - tmpfs tmpfs rw";

TEST(MountPointIn, TakesTheLongestMountHoldingThePath) {
  struct Case {
    const char* path;
    const char* mount_point;
  } cases[] = {
      {"/", "/"},
      {"/etc/x", "/"},
      {"/home", "/home"},
      {"/home/ann/Documents", "/home"},
      {"/homework", "/"},  // a prefix of the name is no parent folder
      {"/home/my disk/old", "/home/my disk"},
      {"/data/a", "/data"},
  };
  for (const Case& c : cases) {
    // The same text is parsed for every path, so only the longest-match rule decides.
    EXPECT_EQ(MountPointIn(kMountInfo, c.path), c.mount_point) << c.path;
  }
}

TEST(GetDiskSpace, GivesTheMountAndItsSpaceForARealFolder) {
  testing::TempDir dir;
  const std::optional<DiskSpace> space = GetDiskSpace(dir.path());
  ASSERT_TRUE(space);
  EXPECT_GT(space->total, 0);
  EXPECT_GE(space->free, 0);
  EXPECT_LE(space->free, space->total);
  // The mount point is an absolute path.
  EXPECT_EQ(space->mount_point.front(), '/');
  // A path ending in "." must give the same mount and total as the folder itself.
  const std::optional<DiskSpace> again = GetDiskSpace(dir / ".");
  ASSERT_TRUE(again);
  EXPECT_EQ(again->mount_point, space->mount_point);
  EXPECT_EQ(again->total, space->total);

  EXPECT_FALSE(GetDiskSpace(dir / "missing"));
}

TEST(MountPointOf, AMissingFolderBelongsToTheMountOfItsNearestParent) {
  testing::TempDir dir;
  const std::string mountinfo = ReadMountInfo();
  ASSERT_FALSE(mountinfo.empty());
  const std::string drive = GetDiskSpace(dir.path())->mount_point;
  EXPECT_EQ(MountPointOf(mountinfo, dir.path()), drive);
  // Missing levels and a trailing slash still give the temp folder's mount.
  EXPECT_EQ(MountPointOf(mountinfo, dir / "missing/deeper/"), drive);
  dir.WriteFile("file", "");
  // A path that goes on below a regular file falls back to that file's mount.
  EXPECT_EQ(MountPointOf(mountinfo, dir / "file/below"), drive);
  EXPECT_EQ(MountPointOf(mountinfo, "/"), "/");
  EXPECT_EQ(MountPointOf(mountinfo, "relative/folder"), "");
  EXPECT_EQ(MountPointOf(mountinfo, ""), "");
}

TEST(GetFreeDiskSpace, AsksTheFileSystemOfTheFolder) {
  testing::TempDir dir;
  const std::optional<std::int64_t> free = GetFreeDiskSpace(dir.path());
  ASSERT_TRUE(free);
  EXPECT_GE(*free, 0);
  EXPECT_LE(*free, GetDiskSpace(dir.path())->total);
  EXPECT_FALSE(GetFreeDiskSpace(dir / "missing"));
}

}  // namespace
}  // namespace bramble
