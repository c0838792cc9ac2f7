/*
 * Exercises CopyEntry and MoveEntry, which take an entry by name from one open FolderHandle to a
 * name in another and report through a FileResult holding ok(), an errno value in error, and a
 * message. EntryTransfer runs each of its tests twice, with the target folder on the source's file
 * system and on a scratch mount of its own, so the same expectations hold whether or not the move
 * can stay on one file system. EntryTransferLimits builds its own mounts for the full, ACL-less,
 * self-target and hard-link cases. KilledMove forks a move across file systems and kills it at
 * random moments. Folders are opened after the entries they need exist and before the call under
 * test.
 */
#include "platform/fs/entry_copy.h"

#include <gtest/gtest.h>
#include <linux/posix_acl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <chrono>
#include <memory>
#include <optional>
#include <random>
#include <thread>

#include "support/file_checks.h"
#include "support/scratch_mount.h"
#include "support/temp_dir.h"

namespace bramble {
namespace {

using testing::AclValue;
using testing::Attribute;
using testing::BackDate;
using testing::Exists;
using testing::ListNames;
using testing::LStat;
using testing::ModeOf;
using testing::OpenFolder;
using testing::ScratchMount;
using testing::SetAttribute;
using testing::TempDir;

// Back-dating stamps with access older than write, so a copy that dropped either one or swapped
// the two fails the equality checks below.
constexpr time_t kOldAccess = 1'000'000'000;  // 2001
constexpr time_t kOldWrite = 1'100'000'000;   // 2004
// Used by chown as both uid and gid; chown takes a bare number, so no account has to exist for it.
constexpr uid_t kOtherUser = 4242;            // the owner of the files of "another user"
// Extended attribute name under which Linux keeps a file's access ACL; Attribute and SetAttribute
// read and write it whole.
constexpr char kAccessAcl[] = "system.posix_acl_access";

// A private file shared with one named user: the owning group is denied, but the mask (which the
// mode's group bits show) lets the named user read. Mode bits alone would let the group in.
const std::string kGroupDeniedAcl = AclValue(
    {{ACL_USER_OBJ, 6}, {ACL_USER, 4, 65534}, {ACL_GROUP_OBJ, 0}, {ACL_MASK, 4}, {ACL_OTHER, 0}});

// Fills size bytes with seed + 7·i + i/4096, cut to a char. Since 7·256 wraps to 0 in a byte, the
// 7·i part alone would repeat every 256 bytes; the i/4096 part shifts each 4096-byte block by one
// more. Worked example with seed 'a': byte 1 is 'a'+7, and byte 4096 is 'a'+28672+1, which as a
// char is 'a'+1. A block written at the wrong offset then no longer matches.
std::string Pattern(std::size_t size, char seed) {
  std::string data(size, '\0');
  for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<char>(seed + i * 7 + i / 4096);
  return data;
}

// Source folder on the work disk; target folder on the same disk or on a tmpfs of its own.
class EntryTransfer : public ::testing::TestWithParam<bool> {
 protected:
  // Within: makes dst beside src on the work disk. Across: mounts a 64m scratch file system at dst
  // and skips the whole test, with the mount's own reason, when it cannot be made.
  void SetUp() override {
    ForceFolder(temp / "src");
    if (across()) {
      mount = std::make_unique<ScratchMount>(temp / "dst", "64m");
      if (!mount->mounted()) GTEST_SKIP() << mount->reason();
    } else {
      ForceFolder(temp / "dst");
    }
  }
  // Ignores mkdir's result, so an existing folder is kept as it is.
  static void ForceFolder(const std::string& path) { ::mkdir(path.c_str(), 0755); }
  // The suite parameter: true when dst is a mount of its own.
  bool across() const { return GetParam(); }

  // Writes the file into src, sets its mode and then back-dates it; the back-dating comes last so
  // the write does not renew the stamps.
  std::string OldFile(const std::string& name, const std::string& content, mode_t mode) {
    const std::string path = temp.WriteFile("src/" + name, content);
    ::chmod(path.c_str(), mode);
    BackDate(path, kOldAccess, kOldWrite);
    return path;
  }

  // Declared before mount so it is destroyed after it; swapping the two members would remove the
  // folder while the mount still stands on it.
  TempDir temp;
  std::unique_ptr<ScratchMount> mount;  // unmounted before the folder goes
};

// Names each instance after its parameter, so results read as Across/... and Within/....
INSTANTIATE_TEST_SUITE_P(SameOrOtherFileSystem, EntryTransfer, ::testing::Bool(),
                         [](const auto& param) { return param.param ? "Across" : "Within"; });

// 300,000 bytes span many 4096-byte blocks of Pattern, each with its own bytes; 0440 leaves the
// source readable but writable by no one.
TEST_P(EntryTransfer, CopyKeepsContentModeAndTimesAndNeverMakesTheSourceYoung) {
  const std::string source = OldFile("old.txt", Pattern(300'000, 'a'), 0440);
  const auto from = OpenFolder(temp / "src");
  const auto to = OpenFolder(temp / "dst");

  // false: the target name must not exist yet.
  const FileResult result = CopyEntry(from, "old.txt", to, "old.txt", false);

  ASSERT_TRUE(result.ok()) << result.message;
  const struct stat copy = LStat(temp / "dst/old.txt");  // before reading makes it young
  EXPECT_EQ(copy.st_mode & 07777, 0440u);
  EXPECT_EQ(copy.st_mtim.tv_sec, kOldWrite);
  EXPECT_EQ(copy.st_atim.tv_sec, kOldAccess);
  // The source's access time must still be the back-dated one, though the copy read all of it.
  EXPECT_EQ(LStat(source).st_atim.tv_sec, kOldAccess);
  EXPECT_EQ(temp.ReadFile("dst/old.txt"), Pattern(300'000, 'a'));
  EXPECT_EQ(ListNames(temp / "dst"), std::vector<std::string>{"old.txt"});  // no temporary left
}

// 0400 lets only the owner read, and the moved file must keep even that narrow mode.
TEST_P(EntryTransfer, MoveKeepsContentModeAndTimes) {
  const std::string source = OldFile("old.txt", Pattern(200'000, 'b'), 0400);
  // Taken before the move, to compare with the moved entry when both folders share one file
  // system.
  const ino_t inode = LStat(source).st_ino;
  const auto from = OpenFolder(temp / "src");
  const auto to = OpenFolder(temp / "dst");

  const FileResult result = MoveEntry(from, "old.txt", to, "moved.txt", false);

  ASSERT_TRUE(result.ok()) << result.message;
  // The source name is gone in both instances.
  EXPECT_FALSE(Exists(source));
  const struct stat moved = LStat(temp / "dst/moved.txt");
  EXPECT_EQ(moved.st_mode & 07777, 0400u);
  EXPECT_EQ(moved.st_mtim.tv_sec, kOldWrite);
  EXPECT_EQ(moved.st_atim.tv_sec, kOldAccess);
  if (!across()) {
    EXPECT_EQ(moved.st_ino, inode);  // a plain rename
  }
  EXPECT_EQ(ListNames(temp / "dst"), std::vector<std::string>{"moved.txt"});
  EXPECT_EQ(temp.ReadFile("dst/moved.txt"), Pattern(200'000, 'b'));
}

// Runs a copy and then a move of a freshly made file, each checking the ACL, the mode and a user.*
// attribute at the target; the target is unlinked after each pass so the second starts clean.
TEST_P(EntryTransfer, CopiesAndMovesKeepTheAclAndUserAttributes) {
  for (bool move : {false, true}) {
    SCOPED_TRACE(move ? "move" : "copy");
    const std::string source = OldFile("shared.txt", "for one user", 0600);
    // GTEST_SKIP ends the whole test, so a file system without ACLs or user attributes skips both
    // passes.
    if (!SetAttribute(source, kAccessAcl, kGroupDeniedAcl) ||
        !SetAttribute(source, "user.origin", "scanner"))
      GTEST_SKIP() << "the work file system holds no ACLs or user attributes";
    // Setting the ACL with mask 4 turns the 0600 file into 0640: the mode's group bits show the
    // mask, not the owning group's 0.
    ASSERT_EQ(ModeOf(source), 0640u);
    const auto acl = Attribute(source, kAccessAcl);  // as the kernel keeps it
    const auto from = OpenFolder(temp / "src");
    const auto to = OpenFolder(temp / "dst");

    const FileResult result = move ? MoveEntry(from, "shared.txt", to, "shared.txt", false)
                                   : CopyEntry(from, "shared.txt", to, "shared.txt", false);

    ASSERT_TRUE(result.ok()) << result.message;
    EXPECT_EQ(Attribute(temp / "dst/shared.txt", kAccessAcl), acl);
    EXPECT_EQ(ModeOf(temp / "dst/shared.txt"), 0640u);
    EXPECT_EQ(Attribute(temp / "dst/shared.txt", "user.origin"), "scanner");
    ::unlink((temp / "dst/shared.txt").c_str());
  }
}

// Gives dst a default ACL, which the kernel would hand to files created there; the copy must still
// end with no access ACL and with the source's own 0640.
TEST_P(EntryTransfer, ACopyGetsNoAclFromItsTargetFolder) {
  const std::string inherited = AclValue(
      {{ACL_USER_OBJ, 7}, {ACL_USER, 6, 65534}, {ACL_GROUP_OBJ, 5}, {ACL_MASK, 7}, {ACL_OTHER, 5}});
  if (!SetAttribute(temp / "dst", "system.posix_acl_default", inherited))
    GTEST_SKIP() << "the target file system holds no ACLs";
  OldFile("private.txt", "mine", 0640);
  const auto from = OpenFolder(temp / "src");
  const auto to = OpenFolder(temp / "dst");

  ASSERT_TRUE(CopyEntry(from, "private.txt", to, "private.txt", false).ok());

  EXPECT_EQ(Attribute(temp / "dst/private.txt", kAccessAcl), std::nullopt);
  EXPECT_EQ(ModeOf(temp / "dst/private.txt"), 0640u);
}

// Set-ID bits survive only when the copy keeps the source's owner. Root copies a 06755 program
// owned by kOtherUser and keeps both the owner and the bits; a copy made under
// ScopedUnprivilegedFileAccess is owned by 65534 and comes out 0755, with 04755 and 02755 alike.
TEST_P(EntryTransfer, ACopyKeepsSetIdBitsOnlyWhereItKeepsTheOwnerAndGroup) {
  if (!testing::CanRunAsNobody()) GTEST_SKIP() << "dropping to another user needs root";
  struct Case {
    const char* what;
    mode_t mode;
    bool by_nobody;  // the copy is made without the right to give files away
    uid_t owner;     // the copy's
    // The copy's expected mode, compared with st_mode & 07777.
    mode_t copied;
  };
  // Opened to all so the unprivileged copy can create its file in dst.
  ASSERT_EQ(::chmod((temp / "dst").c_str(), 0777), 0);
  for (const Case& c : {Case{"root copies a set-ID program", 06755, false, kOtherUser, 06755},
                        Case{"a user copies a set-user-ID program", 04755, true, 65534, 0755},
                        Case{"a user copies a set-group-ID program", 02755, true, 65534, 0755}}) {
    SCOPED_TRACE(c.what);
    const std::string source = OldFile("program", "#!/bin/sh\n", 0755);
    // Owner and group become kOtherUser, so neither matches the unprivileged user who makes the
    // copy.
    ASSERT_EQ(::chown(source.c_str(), kOtherUser, kOtherUser), 0);
    ASSERT_EQ(::chmod(source.c_str(), c.mode), 0);  // after the owner: a change clears set-ID
    const auto from = OpenFolder(temp / "src");
    const auto to = OpenFolder(temp / "dst");
    // Declared outside the block so it outlives the unprivileged scope; the assertions and the
    // unlink below run after that scope has ended.
    FileResult result;
    {
      // Stays empty in the root case, so that copy runs with the test's own rights.
      std::optional<testing::ScopedUnprivilegedFileAccess> unprivileged;
      if (c.by_nobody) unprivileged.emplace();
      result = CopyEntry(from, "program", to, "program", false);
    }
    ASSERT_TRUE(result.ok()) << result.message;
    const struct stat copy = LStat(temp / "dst/program");
    EXPECT_EQ(copy.st_uid, c.owner);
    EXPECT_EQ(copy.st_mode & 07777, c.copied);
    ::unlink((temp / "dst/program").c_str());
  }
}

// dst/f exists and is read-only. Without replace, both calls give EEXIST and neither file changes;
// with replace the target takes the source's content and its 0644, though the old target was 0444.
TEST_P(EntryTransfer, AnExistingTargetStaysUnlessReplacingWasAsked) {
  OldFile("f", "new content", 0644);
  const std::string existing = temp.WriteFile("dst/f", "older");
  ::chmod(existing.c_str(), 0444);
  const auto from = OpenFolder(temp / "src");
  const auto to = OpenFolder(temp / "dst");

  EXPECT_EQ(CopyEntry(from, "f", to, "f", false).error, EEXIST);
  EXPECT_EQ(MoveEntry(from, "f", to, "f", false).error, EEXIST);
  EXPECT_EQ(temp.ReadFile("dst/f"), "older");
  EXPECT_EQ(temp.ReadFile("src/f"), "new content");

  ASSERT_TRUE(CopyEntry(from, "f", to, "f", true).ok());
  EXPECT_EQ(temp.ReadFile("dst/f"), "new content");
  EXPECT_EQ(ModeOf(temp / "dst/f"), 0644u);

  // Rewrites the source and makes the target, now the 0644 copy, read-only again before the
  // replacing move.
  temp.WriteFile("src/f", "newest");
  ::chmod(existing.c_str(), 0444);
  ASSERT_TRUE(MoveEntry(from, "f", to, "f", true).ok());
  EXPECT_EQ(temp.ReadFile("dst/f"), "newest");
  EXPECT_FALSE(Exists(temp / "src/f"));
}

// One link to a real file and one pointing nowhere: each must arrive as a link with its own text,
// and the file pointed to stays untouched.
TEST_P(EntryTransfer, ALinkIsCopiedAndMovedAsALinkNeverWhatItPointsTo) {
  const std::string pointed = temp.WriteFile("outside/pointed.txt", "do not touch");
  ASSERT_EQ(::symlink(pointed.c_str(), (temp / "src/link").c_str()), 0);
  ASSERT_EQ(::symlink("nowhere/at/all", (temp / "src/dangling").c_str()), 0);
  // Back-dates the link itself, whose write time both the copy and the move must keep.
  BackDate(temp / "src/link", kOldAccess, kOldWrite);
  const auto from = OpenFolder(temp / "src");
  const auto to = OpenFolder(temp / "dst");

  ASSERT_TRUE(CopyEntry(from, "link", to, "link copy", false).ok());
  ASSERT_TRUE(MoveEntry(from, "link", to, "link", false).ok());
  ASSERT_TRUE(MoveEntry(from, "dangling", to, "dangling", false).ok());

  // The copy is made before the original link is moved away; both results must read back the same
  // absolute target text.
  for (const char* name : {"link copy", "link"}) {
    const struct stat link = LStat(temp / "dst" + "/" + name);
    EXPECT_TRUE(S_ISLNK(link.st_mode)) << name;
    EXPECT_EQ(link.st_mtim.tv_sec, kOldWrite) << name;
    // Zeroed because readlink does not add a terminator, so the text ends in a NUL as long as it
    // is shorter than 256 bytes.
    char text[256] = {};
    ASSERT_GT(::readlink((temp / "dst/" + name).c_str(), text, sizeof text), 0);
    EXPECT_EQ(std::string(text), pointed);
  }
  EXPECT_TRUE(S_ISLNK(LStat(temp / "dst/dangling").st_mode));
  EXPECT_FALSE(Exists(temp / "src/link"));
  EXPECT_FALSE(Exists(temp / "src/dangling"));
  EXPECT_EQ(temp.ReadFile("outside/pointed.txt"), "do not touch");
}

// A FIFO is refused with EINVAL, a folder with EISDIR and a missing name with ENOENT, by copy and
// move alike; the refusals leave the FIFO in place and put nothing in dst.
TEST_P(EntryTransfer, FoldersFifosAndMissingSourcesAreRefused) {
  ASSERT_EQ(::mkfifo((temp / "src/fifo").c_str(), 0644), 0);
  ::mkdir((temp / "src/folder").c_str(), 0755);
  const auto from = OpenFolder(temp / "src");
  const auto to = OpenFolder(temp / "dst");

  struct Case {
    const char* name;
    int error;
  };
  for (const Case& c : {Case{"fifo", EINVAL}, Case{"folder", EISDIR}, Case{"gone", ENOENT}}) {
    EXPECT_EQ(CopyEntry(from, c.name, to, c.name, false).error, c.error) << c.name;
    EXPECT_EQ(MoveEntry(from, c.name, to, c.name, false).error, c.error) << c.name;
  }
  EXPECT_TRUE(S_ISFIFO(LStat(temp / "src/fifo").st_mode));
  EXPECT_TRUE(ListNames(temp / "dst").empty());
}

// A line break, a leading dash, a bare --, bytes that are not UTF-8, a leading space and a tab:
// each name is copied to "copy " plus the name, then moved under its own name, and both must
// arrive byte for byte.
TEST_P(EntryTransfer, NamesAreBytesNotOptionsNorText) {
  const std::vector<std::string> names = {"line\nbreak.txt", "-rf",      "--", "\xff\xfe name.bin",
                                          " leading space",  "tab\there"};
  const auto from = OpenFolder(temp / "src");
  const auto to = OpenFolder(temp / "dst");
  for (const auto& name : names) {
    OldFile(name, "content of " + name, 0644);
    const FileResult copied = CopyEntry(from, name, to, "copy " + name, false);
    const FileResult moved = MoveEntry(from, name, to, name, false);
    EXPECT_TRUE(copied.ok() && moved.ok()) << name << ": " << copied.message << moved.message;
    EXPECT_EQ(temp.ReadFile("dst/" + name), "content of " + name);
    EXPECT_EQ(temp.ReadFile("dst/copy " + name), "content of " + name);
  }
  // Every source was moved away, so src ends empty.
  EXPECT_TRUE(ListNames(temp / "src").empty());
}

// Both handles are opened first, then src/sub and dst/sub are renamed aside and replaced by links
// to elsewhere. The move must act through the handles, taking f from src/sub.old and putting g in
// dst/sub.old, while elsewhere keeps only its own untouched f.
TEST_P(EntryTransfer, AFolderSwappedForALinkCannotRedirectTheAction) {
  temp.WriteFile("src/sub/f", "the real one");
  temp.WriteFile("elsewhere/f", "bystander");
  const auto from = OpenFolder(temp / "src/sub");
  const auto to = OpenFolder(temp / "dst");
  ::mkdir((temp / "dst/sub").c_str(), 0755);
  const auto to_sub = OpenFolder(temp / "dst/sub");
  // Both folders are swapped for links after they were opened.
  ASSERT_EQ(::rename((temp / "src/sub").c_str(), (temp / "src/sub.old").c_str()), 0);
  ASSERT_EQ(::symlink((temp / "elsewhere").c_str(), (temp / "src/sub").c_str()), 0);
  ASSERT_EQ(::rename((temp / "dst/sub").c_str(), (temp / "dst/sub.old").c_str()), 0);
  ASSERT_EQ(::symlink((temp / "elsewhere").c_str(), (temp / "dst/sub").c_str()), 0);

  ASSERT_TRUE(MoveEntry(from, "f", to_sub, "g", false).ok());

  EXPECT_EQ(temp.ReadFile("dst/sub.old/g"), "the real one");
  EXPECT_FALSE(Exists(temp / "src/sub.old/f"));
  EXPECT_EQ(ListNames(temp / "elsewhere"), std::vector<std::string>{"f"});
  EXPECT_EQ(temp.ReadFile("elsewhere/f"), "bystander");
}

// Callback for RunAsNobody: unpacks the two handles from the pair the test passes and returns the
// move's errno value. The pair lives on the calling test's stack and must outlive the call.
int MoveAsNobody(void* context) {
  auto* folders = static_cast<std::pair<const FolderHandle*, const FolderHandle*>*>(context);
  return MoveEntry(*folders->first, "f", *folders->second, "f", false).error;
}

// Nobody owns src and the file, so it could remove the source name, but dst is 0555, so it cannot
// create one there. The move must fail with EACCES before the source goes, leaving dst empty.
TEST_P(EntryTransfer, ATargetFolderWithoutWritePermissionFailsAndKeepsTheSource) {
  if (!testing::CanRunAsNobody()) GTEST_SKIP() << "dropping to another user needs root";
  const std::string source = OldFile("f", "keep me", 0644);
  ASSERT_EQ(::chown((temp / "src").c_str(), 65534, 65534), 0);
  ASSERT_EQ(::chown(source.c_str(), 65534, 65534), 0);
  ASSERT_EQ(::chmod((temp / "dst").c_str(), 0555), 0);
  const auto from = OpenFolder(temp / "src");
  const auto to = OpenFolder(temp / "dst");
  std::pair<const FolderHandle*, const FolderHandle*> folders{&from, &to};

  EXPECT_EQ(testing::RunAsNobody(MoveAsNobody, &folders), EACCES);

  EXPECT_EQ(temp.ReadFile("src/f"), "keep me");
  EXPECT_TRUE(ListNames(temp / "dst").empty());
}

// A 1m scratch mount cannot hold the 3,000,000-byte file. The move runs first, so a failed move
// that lost the source would also break the copy and the final content check.
TEST(EntryTransferLimits, AFullFileSystemLeavesTheSourceAndNoHalfFile) {
  TempDir temp;
  ScratchMount small(temp / "small", "1m");
  if (!small.mounted()) GTEST_SKIP() << small.reason();
  const std::string content = Pattern(3'000'000, 'z');
  temp.WriteFile("src/big", content);
  const auto from = OpenFolder(temp / "src");
  const auto to = OpenFolder(temp / "small");

  EXPECT_EQ(MoveEntry(from, "big", to, "big", false).error, ENOSPC);
  EXPECT_EQ(CopyEntry(from, "big", to, "big", false).error, ENOSPC);

  EXPECT_EQ(temp.ReadFile("src/big"), content);
  // Nothing is left on the small mount, neither a partial file nor a temporary.
  EXPECT_TRUE(ListNames(temp / "small").empty());
}

// A file system without ACLs: the copy's group gets what the owning group had, never the mask.
TEST(EntryTransferLimits, WhereTheAclCannotBeKeptTheGroupGetsOnlyItsOwnRights) {
  TempDir temp;
  // ramfs, mounted with no size, keeps no ACLs, so the target can carry only mode bits.
  ScratchMount plain(temp / "plain", "", "ramfs");
  if (!plain.mounted()) GTEST_SKIP() << plain.reason();
  struct Case {
    const char* what;
    std::string acl;
    mode_t source_mode;  // its group bits are the mask
    mode_t copied;
  };
  // First case: mask 4 makes the source 0640 while the owning group has 0, so the copy gets 0600.
  // Second: mask 6 makes it 0660 while the owning group has 4, so the copy gets 0640.
  for (const Case& c :
       {Case{"group denied", kGroupDeniedAcl, 0640, 0600}, Case{"group reads, a named user writes",
                                                                AclValue({{ACL_USER_OBJ, 6},
                                                                          {ACL_USER, 6, 65534},
                                                                          {ACL_GROUP_OBJ, 4},
                                                                          {ACL_MASK, 6},
                                                                          {ACL_OTHER, 0}}),
                                                                0660, 0640}}) {
    SCOPED_TRACE(c.what);
    for (bool move : {false, true}) {
      // A fresh source for each pass; the move takes it away and the end of the pass unlinks
      // whatever is left.
      const std::string source = temp.WriteFile("src/f", "data");
      if (!SetAttribute(source, kAccessAcl, c.acl))
        GTEST_SKIP() << "the work file system holds no ACLs";
      ASSERT_EQ(ModeOf(source), c.source_mode);
      const auto from = OpenFolder(temp / "src");
      const auto to = OpenFolder(temp / "plain");

      const FileResult result =
          move ? MoveEntry(from, "f", to, "f", false) : CopyEntry(from, "f", to, "f", false);

      ASSERT_TRUE(result.ok()) << result.message;
      EXPECT_EQ(ModeOf(temp / "plain/f"), c.copied) << (move ? "move" : "copy");
      ::unlink((temp / "plain/f").c_str());
      ::unlink(source.c_str());
    }
  }
}

// Two handles on one folder name the same entry twice; move and copy both fail with EINVAL, with
// or without replace, and the file keeps its content.
TEST(EntryTransferLimits, TheSameEntryIsNeverItsOwnTarget) {
  TempDir temp;
  temp.WriteFile("f", "only copy");
  const auto folder = OpenFolder(temp.path());
  const auto again = OpenFolder(temp.path());
  for (bool replace : {false, true}) {
    EXPECT_EQ(MoveEntry(folder, "f", again, "f", replace).error, EINVAL);
    EXPECT_EQ(CopyEntry(folder, "f", again, "f", replace).error, EINVAL);
  }
  EXPECT_EQ(temp.ReadFile("f"), "only copy");
}

// dst/f is a hard link to src/f. A plain rename between two names of one file succeeds and leaves
// both names, so the test checks that the replacing move removes the source name all the same.
TEST(EntryTransferLimits, ReplacingAHardLinkOfTheSourceRemovesTheSourceName) {
  TempDir temp;
  temp.WriteFile("src/f", "shared");
  ::mkdir((temp / "dst").c_str(), 0755);
  ASSERT_EQ(::link((temp / "src/f").c_str(), (temp / "dst/f").c_str()), 0);
  const auto from = OpenFolder(temp / "src");
  const auto to = OpenFolder(temp / "dst");

  ASSERT_TRUE(MoveEntry(from, "f", to, "f", true).ok());

  EXPECT_FALSE(Exists(temp / "src/f"));
  EXPECT_EQ(temp.ReadFile("dst/f"), "shared");
}

// A move across file systems killed at random moments: the file is always complete at the
// source or at the target, and the target name never shows half a file.
class KilledMove : public ::testing::Test {
 protected:
  // Skips when the 64m scratch mount cannot be made, since the move would otherwise stay on one
  // file system.
  void SetUp() override {
    other = std::make_unique<ScratchMount>(temp / "other", "64m");
    if (!other->mounted()) GTEST_SKIP() << other->reason();
  }

  // Starts the move in a child; kills it after `delay` unless it ends first. The time it ran.
  std::chrono::microseconds MoveInChild(std::chrono::microseconds delay) {
    // Opened before fork, so the child inherits both handles.
    const auto from = OpenFolder(temp / "src");
    const auto to = OpenFolder(temp / "other");
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    // _exit skips the exit handlers and stream flushing the child would share with the test
    // process; the move's errno value becomes the exit status.
    if (child == 0) ::_exit(MoveEntry(from, "f", to, "f", false).error);
    // A negative delay means no kill: the parent only waits.
    if (delay.count() >= 0) {
      std::this_thread::sleep_for(delay);
      ::kill(child, SIGKILL);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // Time from before fork until the child was reaped, covering the move and the wait.
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                                 start);
  }

  // Removes every name on the mount, including any temporary a killed move left behind, and then
  // the source, so each round starts from nothing.
  void Clear() {
    for (const auto& name : ListNames(temp / "other")) ::unlink((temp / "other/" + name).c_str());
    ::unlink((temp / "src/f").c_str());
  }

  TempDir temp;
  std::unique_ptr<ScratchMount> other;
};

TEST_F(KilledMove, NeverLosesTheFileNorShowsHalfOfIt) {
  const std::string content = Pattern(4'000'000, 'A');
  temp.WriteFile("src/f", content);
  // An unkilled run measures how long a whole move takes, which sets the range of kill delays.
  const auto whole_move = MoveInChild(std::chrono::microseconds(-1));  // not killed: how long
  ASSERT_EQ(temp.ReadFile("other/f"), content);
  Clear();

  // A fixed seed gives the same sequence of delays on every run.
  std::mt19937 random(20261212);
  // Delays from 0 to 6/5 of the measured time: for a 50,000 µs move, up to 60,000 µs, so some
  // kills land after the move has already ended.
  std::uniform_int_distribution<long> delay(0, whole_move.count() * 6 / 5);
  int completed = 0;
  for (int round = 0; round < 30; ++round) {
    temp.WriteFile("src/f", content);
    MoveInChild(std::chrono::microseconds(delay(random)));

    const bool at_source = Exists(temp / "src/f");
    const bool at_target = Exists(temp / "other/f");
    // The file may be at the source, at the target or at both, but never nowhere; whichever copy
    // exists must hold all 4,000,000 bytes.
    ASSERT_TRUE(at_source || at_target) << "round " << round;
    if (at_source) {
      ASSERT_EQ(temp.ReadFile("src/f"), content) << "round " << round;
    }
    if (at_target) {
      ASSERT_EQ(temp.ReadFile("other/f"), content) << "round " << round;
    }
    // A round counts as completed when the source name is gone.
    completed += at_source ? 0 : 1;
    Clear();
  }
  // Reported as a test property in the output rather than asserted, since the count depends on
  // timing.
  RecordProperty("completed", completed);
}

}  // namespace
}  // namespace bramble
