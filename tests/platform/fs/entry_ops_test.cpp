/*
 * Tests the single-entry operations on an open FolderHandle: plain and only-if-unchanged deletion,
 * setting stamps, atomic writes, size-limited reads, presence by path, EntryReader's change
 * checks, byte comparison, describing entries and folders, empty-folder removal, reading a file's
 * head and error text. Most calls return a FileResult whose error holds an errno value, and the
 * tests pin which value each refusal gives. Several cases back-date a file and then check its
 * access time, to show a read left it old. EntryKinds puts one entry of each kind into a fixture
 * folder opened after they exist.
 */
#include "platform/fs/entry_ops.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

#include "platform/fs/entry_reader.h"
#include "platform/fs/same_file.h"
#include "support/file_checks.h"
#include "support/temp_dir.h"

namespace bramble {
namespace {

using testing::BackDate;
using testing::Exists;
using testing::ListNames;
using testing::LStat;
using testing::OpenFolder;
using testing::TempDir;

// The bool allows removing a read-only file: without it "read-only" fails with EACCES and stays. A
// link is removed itself, and its 0444 target keeps its mode.
TEST(DeleteEntry, RemovesFilesAndLinksButSparesReadOnlyFilesUnlessAsked) {
  const TempDir temp;
  temp.WriteFile("plain", "x");
  temp.WriteFile("read-only", "x");
  ::chmod((temp / "read-only").c_str(), 0444);
  const std::string pointed = temp.WriteFile("pointed", "stays");
  ::chmod(pointed.c_str(), 0444);
  ASSERT_EQ(::symlink(pointed.c_str(), (temp / "link").c_str()), 0);
  ::mkdir((temp / "folder").c_str(), 0755);
  const auto folder = OpenFolder(temp.path());

  EXPECT_TRUE(DeleteEntry(folder, "plain", false).ok());
  EXPECT_EQ(DeleteEntry(folder, "read-only", false).error, EACCES);
  EXPECT_TRUE(Exists(temp / "read-only"));
  EXPECT_TRUE(DeleteEntry(folder, "read-only", true).ok());
  EXPECT_TRUE(DeleteEntry(folder, "link", false).ok());
  EXPECT_EQ(DeleteEntry(folder, "folder", true).error, EISDIR);
  EXPECT_EQ(DeleteEntry(folder, "gone", true).error, ENOENT);
  // ".." is refused by name with EINVAL.
  EXPECT_EQ(DeleteEntry(folder, "..", true).error, EINVAL);

  EXPECT_EQ(ListNames(temp.path()), (std::vector<std::string>{"folder", "pointed"}));
  EXPECT_EQ(LStat(pointed).st_mode & 07777, 0444u);
}

// What another program may have done to the name since the file was read: nothing, given the
// name to another file or a link, changed the file, or removed it.
TEST(DeleteEntryIfUnchanged, RemovesOnlyTheFileThatWasReadAndPutsAnythingElseBack) {
  struct Case {
    const char* change;
    int error;            // 0: removed
    const char* content;  // what stays at the name; nullptr: nothing
  };
  // "none" is removed. "replaced" renames another file over the name and "link" puts a link there;
  // both give EBUSY and leave the new entry. "written" rewrites the file and gives EBUSY.
  // "removed" gives ENOENT.
  for (const Case& c : {Case{"none", 0, nullptr}, Case{"replaced", EBUSY, "newer file"},
                        Case{"link", EBUSY, nullptr}, Case{"written", EBUSY, "read, then more"},
                        Case{"removed", ENOENT, nullptr}}) {
    SCOPED_TRACE(c.change);
    const TempDir temp;
    const std::string path = temp.WriteFile("old.log", "read");
    ::chmod(path.c_str(), 0444);
    const auto folder = OpenFolder(temp.path());
    EntryInfo read;
    // The description taken here is what the later call compares the name against.
    ASSERT_TRUE(ReadEntryInfo(folder, "old.log", read).ok());
    const std::string change = c.change;
    if (change == "replaced") {
      ::rename(temp.WriteFile("new.log", "newer file").c_str(), path.c_str());
    } else if (change == "link") {
      ::unlink(path.c_str());
      ASSERT_EQ(::symlink("elsewhere", path.c_str()), 0);
    } else if (change == "written") {
      ::chmod(path.c_str(), 0644);
      temp.WriteFile("old.log", "read, then more");
    } else if (change == "removed") {
      ::unlink(path.c_str());
    }

    EXPECT_EQ(DeleteEntryIfUnchanged(folder, "old.log", read, true).error, c.error);

    if (c.content) {
      EXPECT_EQ(temp.ReadFile("old.log"), c.content);
    }
    // The name stays when content remains and also after "link": Exists sees the link, though it
    // points nowhere.
    EXPECT_EQ(Exists(path), c.content != nullptr || change == "link");
    // Nothing is left under a temporary name.
    EXPECT_EQ(ListNames(temp.path()),
              Exists(path) ? std::vector<std::string>{"old.log"} : std::vector<std::string>{});
  }
}

// nullopt leaves the access time as it was; only the write time is set, on the link itself and
// never on its target.
TEST(SetEntryStamps, SetsOnlyTheGivenStampsOfTheEntryItself) {
  const TempDir temp;
  const std::string pointed = temp.WriteFile("pointed", "x");
  BackDate(pointed, 100, 200);
  ASSERT_EQ(::symlink(pointed.c_str(), (temp / "link").c_str()), 0);
  BackDate(temp / "link", 300, 400);
  const auto folder = OpenFolder(temp.path());
  const SystemTime moment{std::chrono::seconds(1'500'000'000)};

  ASSERT_TRUE(SetEntryStamps(folder, "link", std::nullopt, moment).ok());

  EXPECT_EQ(LStat(temp / "link").st_atim.tv_sec, 300);
  EXPECT_EQ(LStat(temp / "link").st_mtim.tv_sec, 1'500'000'000);
  EXPECT_EQ(LStat(pointed).st_mtim.tv_sec, 200);
}

// false refuses an existing name with EEXIST and keeps its content; true replaces it, the new 0600
// applies, and only f is left in the folder.
TEST(WriteEntryAtomically, ReplacesOnlyWhenAskedAndLeavesNoTemporaryFile) {
  const TempDir temp;
  const auto folder = OpenFolder(temp.path());
  ASSERT_TRUE(WriteEntryAtomically(folder, "f", "first", 0640, false).ok());
  EXPECT_EQ(WriteEntryAtomically(folder, "f", "second", 0640, false).error, EEXIST);
  EXPECT_EQ(temp.ReadFile("f"), "first");
  ASSERT_TRUE(WriteEntryAtomically(folder, "f", "third", 0600, true).ok());
  EXPECT_EQ(temp.ReadFile("f"), "third");
  EXPECT_EQ(LStat(temp / "f").st_mode & 07777, 0600u);
  EXPECT_EQ(ListNames(temp.path()), std::vector<std::string>{"f"});
}

// A limit of 5 admits the 5-byte file and 4 gives EFBIG, so the limit is inclusive; a link and a
// FIFO give EINVAL.
TEST(ReadSmallEntry, ReadsOnlySmallRegularFilesWithoutMakingThemYoung) {
  const TempDir temp;
  temp.WriteFile("small", "12345");
  BackDate(temp / "small", 1000, 2000);  // read before written: any read would renew it
  ASSERT_EQ(::symlink((temp / "small").c_str(), (temp / "link").c_str()), 0);
  ASSERT_EQ(::mkfifo((temp / "fifo").c_str(), 0644), 0);
  const auto folder = OpenFolder(temp.path());
  std::string content;

  ASSERT_TRUE(ReadSmallEntry(folder, "small", 5, content).ok());
  EXPECT_EQ(content, "12345");
  EXPECT_EQ(LStat(temp / "small").st_atim.tv_sec, 1000);
  EXPECT_EQ(ReadSmallEntry(folder, "small", 4, content).error, EFBIG);
  EXPECT_EQ(ReadSmallEntry(folder, "link", 100, content).error, EINVAL);
  EXPECT_EQ(ReadSmallEntry(folder, "fifo", 100, content).error, EINVAL);  // never blocks
}

// A file and a dangling link count as present; a folder, a missing name and a path through a file
// count as missing.
TEST(FilePresenceAtPath, OnlyAClearAbsenceIsMissing) {
  const TempDir temp;
  const std::string file = temp.WriteFile("file", "x");
  ASSERT_EQ(::symlink("nowhere", (temp / "dangling").c_str()), 0);
  EXPECT_EQ(FilePresenceAtPath(file), PathPresence::kPresent);
  EXPECT_EQ(FilePresenceAtPath(temp / "dangling"), PathPresence::kPresent);
  EXPECT_EQ(FilePresenceAtPath(temp.path()), PathPresence::kMissing);
  EXPECT_EQ(FilePresenceAtPath(temp / "gone"), PathPresence::kMissing);
  EXPECT_EQ(FilePresenceAtPath(file + "/below"), PathPresence::kMissing);
}

// Both checks pass while f is as opened. After f is rewritten each gives EBUSY, and once the name
// is unlinked CheckStillAt gives ENOENT.
TEST(EntryReader, NoticesAChangeMadeWhileItReads) {
  const TempDir temp;
  temp.WriteFile("f", "original");
  const auto folder = OpenFolder(temp.path());
  FileResult opened;
  // Comes back empty on failure, with the reason left in opened.
  const auto reader = EntryReader::Open(folder, "f", opened);
  ASSERT_TRUE(reader) << opened.message;
  EXPECT_TRUE(reader->CheckUnchanged().ok());
  EXPECT_TRUE(reader->CheckStillAt(folder, "f").ok());

  temp.WriteFile("f", "original and more");
  EXPECT_EQ(reader->CheckUnchanged().error, EBUSY);
  EXPECT_EQ(reader->CheckStillAt(folder, "f").error, EBUSY);
  ::unlink((temp / "f").c_str());
  EXPECT_EQ(reader->CheckStillAt(folder, "f").error, ENOENT);
}

// Cases: equal bytes, two empty files, one byte different at equal size, and sizes that differ by
// one; each file is back-dated first so the access-time checks show both reads left it old.
TEST(CompareEntries, SameSizeAndBytesOnlyAndReadingKeepsTheFilesOld) {
  const TempDir temp;
  struct Case {
    const char* a;
    const char* b;
    bool same;
  };
  const auto folder = OpenFolder(temp.path());
  for (const Case& c : {Case{"same", "same", true}, Case{"", "", true}, Case{"abcd", "abce", false},
                        Case{"abc", "abcd", false}}) {
    temp.WriteFile("a", c.a);
    temp.WriteFile("b", c.b);
    BackDate(temp / "a", 1000, 2000);
    BackDate(temp / "b", 1000, 2000);
    // Starts as the opposite of the expected answer, so a call that never set it fails the check.
    bool same = !c.same;
    ASSERT_TRUE(CompareEntries(folder, "a", folder, "b", same).ok());
    EXPECT_EQ(same, c.same) << c.a << " / " << c.b;
    EXPECT_EQ(LStat(temp / "a").st_atim.tv_sec, 1000);
    EXPECT_EQ(LStat(temp / "b").st_atim.tv_sec, 1000);
  }
}

// Links with the same text are equal; "target" and "./target" differ though they reach one file; a
// link never equals a file, even one whose bytes are the link's text; a missing name gives ENOENT.
TEST(CompareEntries, LinksCompareByTheirTextAndNeverEqualAFile) {
  const TempDir temp;
  temp.WriteFile("target", "target");
  temp.WriteFile("file", "target");
  ASSERT_EQ(::symlink("target", (temp / "l1").c_str()), 0);
  ASSERT_EQ(::symlink("target", (temp / "l2").c_str()), 0);
  ASSERT_EQ(::symlink("./target", (temp / "l3").c_str()), 0);
  const auto folder = OpenFolder(temp.path());
  bool same = false;
  ASSERT_TRUE(CompareEntries(folder, "l1", folder, "l2", same).ok());
  EXPECT_TRUE(same);
  ASSERT_TRUE(CompareEntries(folder, "l1", folder, "l3", same).ok());
  EXPECT_FALSE(same);
  ASSERT_TRUE(CompareEntries(folder, "l1", folder, "file", same).ok());
  EXPECT_FALSE(same);
  EXPECT_EQ(CompareEntries(folder, "l1", folder, "gone", same).error, ENOENT);
}

// Entries of every kind side by side: a file, a link to it, a FIFO, folders and a link to one.
class EntryKinds : public ::testing::Test {
 protected:
  // Builds a 10-byte file, a link to it, a FIFO, an empty folder, a folder holding one file and a
  // link to the empty folder, and only then opens the folder holding them.
  void SetUp() override {
    dir.WriteFile("target.txt", "0123456789");
    ASSERT_EQ(::symlink((dir / "target.txt").c_str(), (dir / "link").c_str()), 0);
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0644), 0);
    ASSERT_EQ(::mkdir((dir / "empty").c_str(), 0755), 0);
    dir.WriteFile("full/x", "");
    ASSERT_EQ(::symlink((dir / "empty").c_str(), (dir / "folder-link").c_str()), 0);
    folder = OpenFolder(dir.path());
  }

  TempDir dir;
  FolderHandle folder;
};

// The link is described itself: kind kLink with its own back-dated stamps, not the file's; a FIFO
// is kOther and a missing name gives ENOENT.
TEST_F(EntryKinds, AnEntryIsDescribedItselfNeverALinksTarget) {
  BackDate(dir / "target.txt", 1'000'000'000, 1'100'000'000);
  BackDate(dir / "link", 1'200'000'000, 1'300'000'000);
  EntryInfo target;
  EntryInfo link;
  ASSERT_TRUE(ReadEntryInfo(folder, "target.txt", target).ok());
  ASSERT_TRUE(ReadEntryInfo(folder, "link", link).ok());
  EXPECT_EQ(target.kind, EntryKind::kFile);
  EXPECT_EQ(target.size, 10u);
  EXPECT_EQ(target.times.last_write, SystemTime(std::chrono::seconds(1'100'000'000)));
  EXPECT_EQ(link.kind, EntryKind::kLink);
  EXPECT_EQ(link.times.last_access, SystemTime(std::chrono::seconds(1'200'000'000)));
  EXPECT_EQ(link.times.last_write, SystemTime(std::chrono::seconds(1'300'000'000)));
  EntryInfo other;
  ASSERT_TRUE(ReadEntryInfo(folder, "pipe", other).ok());
  EXPECT_EQ(other.kind, EntryKind::kOther);
  EXPECT_EQ(ReadEntryInfo(folder, "missing", other).error, ENOENT);
}

TEST_F(EntryKinds, TheOpenFolderIsDescribedItself) {
  // Changed after the fixture opened the handle, so the description must be read at call time.
  ASSERT_EQ(::chmod(dir.path().c_str(), 0750), 0);
  EntryInfo info;
  ASSERT_TRUE(ReadFolderInfo(folder, info).ok());
  const struct stat expected = LStat(dir.path());
  EXPECT_EQ(info.kind, EntryKind::kFolder);
  EXPECT_EQ(info.owner, expected.st_uid);
  EXPECT_EQ(info.group, expected.st_gid);
  EXPECT_EQ(info.mode, 0750u);
  EXPECT_EQ(info.inode, expected.st_ino);
}

TEST_F(EntryKinds, StampsBeyondTheClocksRangeComeBackAsItsNearestMoment) {
  // 2400-01-01: ext4 and tmpfs keep it, SystemTime cannot.
  BackDate(dir / "target.txt", 13'569'465'600, 13'569'465'600);
  EntryInfo info;
  ASSERT_TRUE(ReadEntryInfo(folder, "target.txt", info).ok());
  if (LStat(dir / "target.txt").st_mtim.tv_sec != 13'569'465'600)
    GTEST_SKIP() << "this file system cannot keep such time stamps";
  // Expects the year of the latest moment the clock can hold; the check is skipped when the file
  // system did not keep the stamp.
  EXPECT_EQ(ToLocal(info.times.last_write).year, 2262);
}

// Only "empty" goes; a link to a folder and a file are refused, with no error value pinned.
TEST_F(EntryKinds, OnlyAnEmptyRealFolderIsRemoved) {
  EXPECT_EQ(RemoveEmptyFolder(folder, "full").error, ENOTEMPTY);
  EXPECT_FALSE(RemoveEmptyFolder(folder, "folder-link").ok());
  EXPECT_FALSE(RemoveEmptyFolder(folder, "target.txt").ok());
  EXPECT_TRUE(RemoveEmptyFolder(folder, "empty").ok());
  EXPECT_FALSE(Exists(dir / "empty"));
  EXPECT_TRUE(Exists(dir / "full"));
}

// A limit of 4 gives the first 4 bytes while size reports all 10; a limit past the end gives the
// whole file. A link, a FIFO and a folder give nothing.
TEST_F(EntryKinds, TheHeadOfARegularFileOnlyAndNoWaitOnAFifo) {
  const auto head = ReadFileHead(folder, "target.txt", 4);
  ASSERT_TRUE(head);
  EXPECT_EQ(head->bytes, "0123");
  EXPECT_EQ(head->size, 10);
  EXPECT_EQ(ReadFileHead(folder, "target.txt", 100)->bytes, "0123456789");
  EXPECT_FALSE(ReadFileHead(folder, "link", 4));
  EXPECT_FALSE(ReadFileHead(folder, "pipe", 4));  // would block forever if opened for reading
  EXPECT_FALSE(ReadFileHead(folder, "empty", 4));
}

// Error 0 has no text, and a failure message keeps only its first line, cut at the carriage
// return.
TEST(SystemErrorText, OneLineOrNothing) {
  EXPECT_EQ(SystemErrorText(0), "");
  EXPECT_EQ(SystemErrorText(EACCES), "Permission denied");
  EXPECT_EQ(FileResult::Failure(EBUSY, "first\r\nsecond").message, "first");
}

}  // namespace
}  // namespace bramble
