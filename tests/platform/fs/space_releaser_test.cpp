#include "platform/fs/space_releaser.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "support/temp_dir.h"

namespace bramble {
namespace {

using testing::TempDir;

int OpenDescriptors() {
  DIR* listing = ::opendir("/proc/self/fd");
  int count = 0;
  while (::readdir(listing) != nullptr) ++count;
  ::closedir(listing);
  return count;
}

// Deleting through the releaser: the entry is gone at once, the held inode is closed later, and
// never are more descriptors held than the releaser allows, however many files go.
TEST(SpaceReleaserTest, HoldsRemovedEntriesUntilDrainedAndNoMoreThanAFew) {
  TempDir dir;
  const std::string target = dir.WriteFile("target.txt", "stays");
  ASSERT_EQ(::symlink(target.c_str(), (dir / "link").c_str()), 0);
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0644), 0);
  for (int i = 0; i < 300; ++i) dir.WriteFile("f" + std::to_string(i), "content");
  const auto folder = FolderHandle::Open(dir.path());
  ASSERT_TRUE(folder);

  const int before = OpenDescriptors();
  TSpaceReleaser releaser;
  int most = 0;
  const auto remove = [&](const std::string& name) {
    UniqueFd held = TSpaceReleaser::Hold(*folder, name);
    ASSERT_GE(held.get(), 0) << name;  // a pipe is held without being opened (no hang)
    ASSERT_EQ(::unlinkat(folder->fd(), name.c_str(), 0), 0) << name;
    struct stat entry {};
    EXPECT_NE(::fstatat(folder->fd(), name.c_str(), &entry, AT_SYMLINK_NOFOLLOW), 0) << name;
    releaser.Release(std::move(held));
    most = std::max(most, OpenDescriptors() - before);
  };
  remove("link");
  remove("pipe");
  for (int i = 0; i < 300; ++i) remove("f" + std::to_string(i));
  releaser.Drain();
  EXPECT_EQ(OpenDescriptors(), before);
  EXPECT_LE(most, 64 + 2);
  EXPECT_EQ(::access(target.c_str(), F_OK), 0);  // the link went, not what it pointed at
}

TEST(SpaceReleaserTest, AnEntryThatIsNotThereIsNotHeld) {
  TempDir dir;
  const auto folder = FolderHandle::Open(dir.path());
  ASSERT_TRUE(folder);
  EXPECT_LT(TSpaceReleaser::Hold(*folder, "missing").get(), 0);
  TSpaceReleaser releaser;
  releaser.Release(UniqueFd());
  releaser.Drain();  // nothing was handed over: returns at once
}

}  // namespace
}  // namespace bramble
