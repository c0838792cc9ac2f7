/*
 * Tests ReadFileWithOwnership, which reads a file by path and fills a FileOwnership with the owner
 * who counts, whether group or others could write, and decided_by, the path that settled it. The
 * table tests need root to hand files and folders to other users; each case builds a fresh folder
 * f holding one file, or a set of links through folders of different owners and modes. The last
 * test checks the statuses kRead, kMissing and kFailed, and that an error text comes back only
 * with kFailed.
 */
#include "platform/fs/file_owner.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/temp_dir.h"

namespace bramble {
namespace {

using testing::TempDir;

// Numeric ids; chown takes them without any account behind them.
constexpr uid_t kRoot = 0;
constexpr uid_t kUser = 4242;
constexpr uid_t kOtherUser = 4243;

struct Entry {
  uid_t owner;
  mode_t mode;
};

struct OwnershipCase {
  const char* what;
  Entry folder;  // the folder that holds the file
  Entry file;
  FileOwnership expected;  // decided_by relative to the test folder; "" for none
};

// A root service reads files in folders that other users may own or write: whoever could put
// another file in the place of the file read counts as its owner or as "others".
TEST(ReadFileWithOwnership, TakesInTheFoldersAboveTheFile) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give entries to other users";
  // A root folder 0775 over root's 0600 file gives root, writable, decided by f, since a group
  // member could put another file there. A kUser folder 0755 makes kUser the owner, decided by f.
  // A folder of kOtherUser over kUser's file keeps kUser but counts as writable by others. In a
  // root sticky folder the file's own owner stands, and a file writable to others decides first,
  // with no decided_by.
  const OwnershipCase cases[] = {
      {"root's folder", {kRoot, 0755}, {kRoot, 0600}, {kRoot, false, ""}},
      {"the file decides first", {kUser, 0777}, {kRoot, 0666}, {kRoot, true, ""}},
      {"group-writable folder", {kRoot, 0775}, {kRoot, 0600}, {kRoot, true, "f"}},
      {"others-writable folder", {kRoot, 0757}, {kRoot, 0644}, {kRoot, true, "f"}},
      {"sticky folder, root's file", {kRoot, 01777}, {kRoot, 0600}, {kRoot, false, ""}},
      {"sticky folder, a user's file", {kRoot, 01777}, {kUser, 0600}, {kUser, false, ""}},
      {"user's sticky folder", {kUser, 01777}, {kRoot, 0600}, {kUser, false, "f"}},
      {"user's folder, root's file", {kUser, 0755}, {kRoot, 0600}, {kUser, false, "f"}},
      {"user's folder open to all", {kUser, 0777}, {kRoot, 0600}, {kUser, true, "f"}},
      {"user's folder, user's file", {kUser, 0700}, {kUser, 0600}, {kUser, false, ""}},
      {"user's folder, another's file", {kOtherUser, 0755}, {kUser, 0600}, {kUser, true, "f"}},
  };
  for (const OwnershipCase& c : cases) {
    const TempDir dir;
    const std::string path = dir.WriteFile("f/file", "content");
    // Group 0 for file and folder alike, so only the owners and modes vary between cases.
    ASSERT_EQ(::chown(path.c_str(), c.file.owner, 0), 0);
    ASSERT_EQ(::chmod(path.c_str(), c.file.mode), 0);
    ASSERT_EQ(::chown((dir / "f").c_str(), c.folder.owner, 0), 0);
    ASSERT_EQ(::chmod((dir / "f").c_str(), c.folder.mode), 0);

    std::string content;
    FileOwnership ownership;
    ASSERT_EQ(ReadFileWithOwnership(path, content, ownership), FileReadStatus::kRead) << c.what;
    EXPECT_EQ(content, "content") << c.what;
    EXPECT_EQ(ownership.owner, c.expected.owner) << c.what;
    EXPECT_EQ(ownership.writable_by_group_or_others, c.expected.writable_by_group_or_others)
        << c.what;
    const std::string& decided_by = c.expected.decided_by;
    EXPECT_EQ(ownership.decided_by, decided_by.empty() ? "" : dir / decided_by) << c.what;
  }
}

// A link is followed from where it stands, and the folders on the way to its target count too;
// so does a user's link in a sticky folder.
TEST(ReadFileWithOwnership, FollowsLinksAndJudgesTheWayToTheirTargets) {
  // Relative links resolve from the folder holding them, chains are followed and ".." and "."
  // pass. A link into the 0777 folder is decided by that folder, and kUser's link in the sticky
  // folder makes kUser the owner, decided by the link's own path.
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give entries to other users";
  const TempDir dir;
  dir.WriteFile("safe/file", "safe");
  dir.WriteFile("open/file", "open");
  ASSERT_EQ(::chmod((dir / "open").c_str(), 0777), 0);
  ASSERT_EQ(::mkdir((dir / "links").c_str(), 0755), 0);
  ASSERT_EQ(::symlink("../safe/file", (dir / "links/relative").c_str()), 0);
  ASSERT_EQ(::symlink((dir / "open/file").c_str(), (dir / "links/into-open").c_str()), 0);
  ASSERT_EQ(::symlink("relative", (dir / "links/chained").c_str()), 0);
  ASSERT_EQ(::mkdir((dir / "sticky").c_str(), 01777), 0);
  ASSERT_EQ(::symlink((dir / "safe/file").c_str(), (dir / "sticky/users-link").c_str()), 0);
  // lchown changes the link's owner, not the file it names.
  ASSERT_EQ(::lchown((dir / "sticky/users-link").c_str(), kUser, 0), 0);

  const struct {
    std::string path;
    std::string content;
    FileOwnership expected;
  } cases[] = {
      {dir / "links/relative", "safe", {kRoot, false, ""}},
      {dir / "links/chained", "safe", {kRoot, false, ""}},
      {dir / "links/../safe/./file", "safe", {kRoot, false, ""}},
      {dir / "links/into-open", "open", {kRoot, true, dir / "open"}},
      {dir / "sticky/users-link", "safe", {kUser, false, dir / "sticky/users-link"}},
  };
  for (const auto& c : cases) {
    std::string content;
    FileOwnership ownership;
    ASSERT_EQ(ReadFileWithOwnership(c.path, content, ownership), FileReadStatus::kRead) << c.path;
    EXPECT_EQ(content, c.content) << c.path;
    EXPECT_EQ(ownership.owner, c.expected.owner) << c.path;
    EXPECT_EQ(ownership.writable_by_group_or_others, c.expected.writable_by_group_or_others)
        << c.path;
    EXPECT_EQ(ownership.decided_by, c.expected.decided_by) << c.path;
  }
}

// Missing names and paths through a file are kMissing; a FIFO gives kFailed without blocking, as
// do a folder and a link that points to itself.
TEST(ReadFileWithOwnership, TellsMissingFromUnreadableWithoutWaiting) {
  const TempDir dir;
  dir.WriteFile("file", "x");
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  ASSERT_EQ(::symlink("loop", (dir / "loop").c_str()), 0);
  const struct {
    std::string path;
    FileReadStatus status;
  } cases[] = {
      {dir / "missing", FileReadStatus::kMissing},
      {dir / "missing/file", FileReadStatus::kMissing},
      {dir / "file/below", FileReadStatus::kMissing},
      {dir / "fifo", FileReadStatus::kFailed},
      {dir.path(), FileReadStatus::kFailed},
      {dir / "loop", FileReadStatus::kFailed},
  };
  for (const auto& c : cases) {
    std::string content;
    FileOwnership ownership;
    std::string error;
    EXPECT_EQ(ReadFileWithOwnership(c.path, content, ownership, &error), c.status) << c.path;
    EXPECT_EQ(error.empty(), c.status != FileReadStatus::kFailed) << c.path << ": " << error;
  }
}

}  // namespace
}  // namespace bramble
