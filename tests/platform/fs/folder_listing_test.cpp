/*
 * Checks that FolderListing, run over a FolderHandle, yields every entry once with the kind of the
 * entry itself, and that it copes with folders too large for a single read. ListAll gathers a
 * listing into a name-to-kind map so that a whole folder can be compared at once.
 */
#include "platform/fs/folder_listing.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <string>

#include "support/temp_dir.h"

namespace bramble {
namespace {

using testing::TempDir;

// Returns an empty map when the folder cannot be opened, after failing the test. A name seen twice
// also fails the test, since emplace then returns false.
std::map<std::string, EntryKind> ListAll(const std::string& path) {
  auto folder = FolderHandle::Open(path);
  EXPECT_TRUE(folder.has_value()) << path;
  std::map<std::string, EntryKind> entries;
  if (!folder) return entries;
  FolderListing listing(*folder);
  while (auto entry = listing.Next()) {
    EXPECT_TRUE(entries.emplace(entry->name, entry->kind).second) << "twice: " << entry->name;
  }
  return entries;
}

TEST(FolderListing, GivesEveryEntryWithItsOwnKindWithoutFollowingLinks) {
  TempDir dir;
  dir.WriteFile("file.txt", "x");
  ASSERT_EQ(::mkdir((dir / "sub").c_str(), 0755), 0);
  ASSERT_EQ(::symlink((dir / "sub").c_str(), (dir / "link-to-folder").c_str()), 0);
  ASSERT_EQ(::symlink("/nonexistent", (dir / "dangling").c_str()), 0);
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0644), 0);
  const std::string odd_name = "bad\xff\xfe name";
  dir.WriteFile(odd_name, "y");

  // "." and ".." are listed too. Both links come back as links whatever they point at, the FIFO is
  // kOther, and the odd name must come back byte for byte.
  const std::map<std::string, EntryKind> expected = {{".", EntryKind::kFolder},
                                                     {"..", EntryKind::kFolder},
                                                     {"file.txt", EntryKind::kFile},
                                                     {"sub", EntryKind::kFolder},
                                                     {"link-to-folder", EntryKind::kLink},
                                                     {"dangling", EntryKind::kLink},
                                                     {"pipe", EntryKind::kOther},
                                                     {odd_name, EntryKind::kFile}};
  EXPECT_EQ(ListAll(dir.path()), expected);
}

TEST(FolderListing, ReadsLargeFoldersInSeveralBatchesAndStartsOverOnAReadHandle) {
  TempDir dir;
  constexpr int kCount = 700;  // well over one 16 KiB batch of records
  for (int i = 0; i < kCount; ++i) {
    dir.WriteFile("entry-with-a-rather-long-name-number-" + std::to_string(i), "");
  }
  auto folder = FolderHandle::Open(dir.path());
  ASSERT_TRUE(folder);
  // A second listing on the same handle must start again from the first entry, not where the
  // earlier listing stopped.
  for (int pass = 0; pass < 2; ++pass) {
    FolderListing listing(*folder);
    int seen = 0;
    while (listing.Next()) ++seen;
    // The two extra entries are "." and "..".
    EXPECT_EQ(seen, kCount + 2) << "pass " << pass;
  }
}

}  // namespace
}  // namespace bramble
