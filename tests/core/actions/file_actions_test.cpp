/*
 * Exercises the file actions on real files in a scratch folder: copying and moving with free
 * numbering, reuse of a target with identical bytes, rewrite and read-only handling, packing into
 * the built-in ZIP or refusing to, archiving in place, deleting, recycling to the trash and
 * touching time stamps. The fixture opens the work folder once, and Old writes each source with
 * fixed old access and write times, so a test can tell whether a target carries the source's
 * times. Tests that depend on the process-wide external packing switch reset it before and after,
 * so no other test inherits their state.
 */
#include "core/actions/file_actions.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "core/naming/external_packing.h"
#include "platform/time/clock.h"
#include "support/file_checks.h"
#include "support/scratch_mount.h"
#include "support/temp_dir.h"

namespace bramble {
namespace {

using testing::BackDate;
using testing::Exists;
using testing::ListNames;
using testing::LStat;
using testing::ModeOf;
using testing::OpenFolder;
using testing::TempDir;

// Two distinct old stamps, so a target that took the access time where the write time belongs
// would show up.
constexpr time_t kOldAccess = 1'000'000'000;
constexpr time_t kOldWrite = 1'100'000'000;

class FileActions : public ::testing::Test {
 protected:
  // The folder must exist before it can be opened, which is why the handle is an optional that is
  // filled in the constructor body.
  FileActions() {
    ::mkdir((temp / "work").c_str(), 0755);
    work.emplace(OpenFolder(temp / "work"));
  }

  // The mode is set after writing because the file was created under the process umask. The
  // backdating gives every source access time kOldAccess and write time kOldWrite.
  TActionFile Old(const std::string& name, const std::string& content, mode_t mode = 0644) {
    const std::string path = temp.WriteFile("work/" + name, content);
    ::chmod(path.c_str(), mode);
    BackDate(path, kOldAccess, kOldWrite);
    return {*work, name, path};
  }

  TempDir temp;
  std::optional<FolderHandle> work;
  Settings settings;
  TLastErrorText last_error;
};

// The names a.txt and a_1.txt are taken by other content, so the copy gets a_2.txt. The move then
// gets a_3.txt because a_2.txt is taken by then.
TEST_F(FileActions, WithoutRewriteAnotherTargetGetsTheNextFreeNumber) {
  temp.WriteFile("dest/sub/a.txt", "other");
  temp.WriteFile("dest/sub/a_1.txt", "other too");
  for (bool move : {false, true}) {
    const TActionFile source = Old("a.txt", move ? "moved" : "copied");
    const TTransferResult result =
        move ? MoveFileTo(source, temp / "dest/sub/a.txt", {}, settings, last_error)
             : CopyFileTo(source, temp / "dest/sub/a.txt", {}, settings, last_error);
    ASSERT_TRUE(result.ok()) << result.status.message;
    EXPECT_EQ(result.target, temp / (move ? "dest/sub/a_3.txt" : "dest/sub/a_2.txt"));
    EXPECT_FALSE(result.packed);
  }
  EXPECT_EQ(temp.ReadFile("dest/sub/a.txt"), "other");
  EXPECT_EQ(temp.ReadFile("dest/sub/a_2.txt"), "copied");
  EXPECT_EQ(temp.ReadFile("dest/sub/a_3.txt"), "moved");
  // The moved file keeps the source's write time rather than the time of the move.
  EXPECT_EQ(LStat(temp / "dest/sub/a_3.txt").st_mtim.tv_sec, kOldWrite);
  EXPECT_FALSE(Exists(temp / "work/a.txt"));
}

// A target whose bytes equal the source's is not numbered. The copy keeps it, gives it the
// source's times and leaves the source. The move also keeps it and only removes the source, so one
// file remains.
TEST_F(FileActions, ATargetWithTheSameContentIsReusedAndGetsTheSourcesTimes) {
  temp.WriteFile("dest/a.txt", "same bytes");
  const TActionFile source = Old("a.txt", "same bytes");

  const TTransferResult copied = CopyFileTo(source, temp / "dest/a.txt", {}, settings, last_error);
  ASSERT_TRUE(copied.ok());
  EXPECT_EQ(copied.target, temp / "dest/a.txt");
  EXPECT_EQ(LStat(temp / "dest/a.txt").st_mtim.tv_sec, kOldWrite);
  EXPECT_TRUE(Exists(source.path));

  const TTransferResult moved = MoveFileTo(source, temp / "dest/a.txt", {}, settings, last_error);
  ASSERT_TRUE(moved.ok());
  EXPECT_FALSE(Exists(source.path));
  EXPECT_EQ(ListNames(temp / "dest"), std::vector<std::string>{"a.txt"});
}

// Between the byte comparison that finds the target to be the source's twin and the removal of
// the source, the source's name may come to mean other data: that data must stay.
TEST_F(FileActions, TheSameFileRuleNeverDeletesWhatTookTheSourcesPlace) {
  struct Case {
    const char* what;
    bool archive;  // an archive in place whose archive name holds the source's bytes
    // It runs through the same-file hook, after the byte comparison and before the source is
    // removed.
    void (*change)(const TempDir& dir, const std::string& source);
    const char* left;  // what the source's name must still hold
  };
  // Replaces the source's name with a different file, so the name now points to other data.
  const auto rename_over = [](const TempDir& dir, const std::string& source) {
    ASSERT_EQ(::rename(dir.WriteFile("other.txt", "another file").c_str(), source.c_str()), 0);
  };
  // Keeps the same file but changes its bytes after they were compared.
  const auto append = [](const TempDir&, const std::string& source) {
    std::FILE* file = std::fopen(source.c_str(), "a");
    ASSERT_NE(file, nullptr);
    std::fputs(" and more", file);
    std::fclose(file);
  };
  for (const Case& c : {Case{"move, renamed over", false, rename_over, "another file"},
                        Case{"move, written to", false, append, "same bytes and more"},
                        Case{"archive, renamed over", true, rename_over, "another file"},
                        Case{"archive, written to", true, append, "same bytes and more"}}) {
    SCOPED_TRACE(c.what);
    const TActionFile source = Old("a.txt", "same bytes");
    // In the archive cases the twin sits where archiving in place writes the archive, beside the
    // source, and holds the source's bytes.
    const std::string twin = c.archive ? "work/a.txt.zip" : "dest/a.txt";
    temp.WriteFile(twin, "same bytes");
    // The hook captures c and temp by reference. It is cleared right after the call so later tests
    // run without it.
    SetSameFileHookForTesting([&] { c.change(temp, source.path); });

    const TTransferResult result =
        c.archive ? ArchiveInPlace(source, false, false, settings, last_error)
                  : MoveFileTo(source, temp / "dest/a.txt", {}, settings, last_error);
    SetSameFileHookForTesting(nullptr);

    // In all four cases the action must fail, both the changed data under the source's name and
    // the twin must be left as they are.
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(temp.ReadFile("work/a.txt"), c.left);
    EXPECT_EQ(temp.ReadFile(twin), "same bytes");
    ::unlink(source.path.c_str());
    ::unlink((temp / twin).c_str());
  }
}

// With rewrite, a 0444 target is replaced under its own name instead of getting a numbered name.
TEST_F(FileActions, RewriteReplacesAReadOnlyTarget) {
  const std::string existing = temp.WriteFile("dest/a.txt", "old target");
  ::chmod(existing.c_str(), 0444);
  const TActionFile source = Old("a.txt", "new");
  const TTransferResult result =
      MoveFileTo(source, temp / "dest/a.txt", {.rewrite = true}, settings, last_error);
  ASSERT_TRUE(result.ok()) << result.status.message;
  EXPECT_EQ(temp.ReadFile("dest/a.txt"), "new");
  EXPECT_EQ(ListNames(temp / "dest"), std::vector<std::string>{"a.txt"});
}

// With ignore_read_only a 0440 source can be handled, and the target still ends up with mode 0440
// rather than a widened one.
TEST_F(FileActions, ClearingReadOnlyStillGivesTheTargetTheSourcesMode) {
  for (bool move : {false, true}) {
    const TActionFile source = Old("ro.txt", "x", 0440);
    const std::string target = temp / (move ? "moved/ro.txt" : "copied/ro.txt");
    const TTransferResult result =
        move ? MoveFileTo(source, target, {.ignore_read_only = true}, settings, last_error)
             : CopyFileTo(source, target, {.ignore_read_only = true}, settings, last_error);
    ASSERT_TRUE(result.ok()) << result.status.message;
    EXPECT_EQ(ModeOf(target), 0440u);
  }
}

// The source belongs to 4242 and has the set-user-ID bit, mode 04555. The copy is made inside an
// unprivileged scope into a folder anyone may write.
TEST_F(FileActions, ClearingReadOnlyGivesBackNoSetIdBitTheCopyCouldNotKeep) {
  if (!testing::CanRunAsNobody()) GTEST_SKIP() << "dropping to another user needs root";
  const TActionFile program = Old("program", "#!/bin/sh\n", 0555);
  ASSERT_EQ(::chown(program.path.c_str(), 4242, 4242), 0);
  ASSERT_EQ(::chmod(program.path.c_str(), 04555), 0);
  ASSERT_EQ(::mkdir((temp / "dest").c_str(), 0777), 0);
  ASSERT_EQ(::chmod((temp / "dest").c_str(), 0777), 0);
  const auto dest = OpenFolder(temp / "dest");
  TTransferResult result;
  {
    // A user's copy job: the copy is the user's own, so a set-user-ID bit would be theirs.
    testing::ScopedUnprivilegedFileAccess unprivileged;
    result = CopyFileInto(program, {dest, temp / "dest"}, "program", {.ignore_read_only = true},
                          settings, last_error);
  }
  ASSERT_TRUE(result.ok()) << result.status.message;
  // The copy belongs to 65534, not to the source's owner 4242, and its mode is 0555 without the
  // 04000 bit.
  EXPECT_EQ(LStat(temp / "dest/program").st_uid, 65534u);
  EXPECT_EQ(ModeOf(temp / "dest/program"), 0555u);
}

// 20000 equal bytes pack far below their size, so the archive is kept. The copy becomes
// log.txt.zip, and the source stays.
TEST_F(FileActions, PackedMovesAndCopiesGiveAnArchiveWithTheSourcesTimes) {
  const std::string text(20000, 'a');  // compresses well
  const TActionFile copied = Old("log.txt", text);
  const TTransferResult copy =
      CopyFileTo(copied, temp / "dest/log.txt", {.pack = true}, settings, last_error);
  ASSERT_TRUE(copy.ok()) << copy.status.message;
  EXPECT_TRUE(copy.packed);
  EXPECT_EQ(copy.target, temp / "dest/log.txt.zip");
  EXPECT_TRUE(Exists(copied.path));

  const TTransferResult move =
      MoveFileTo(copied, temp / "dest/log.txt", {.pack = true}, settings, last_error);
  ASSERT_TRUE(move.ok()) << move.status.message;
  // log.txt.zip now exists with other content, so the move's archive is numbered log_1.txt.zip.
  EXPECT_EQ(move.target, temp / "dest/log_1.txt.zip");  // the first archive is no namesake
  EXPECT_EQ(LStat(move.target).st_mtim.tv_sec, kOldWrite);
  EXPECT_FALSE(Exists(copied.path));

  // JPG is on the default skip list, so this file is moved unpacked even though packing was asked
  // for.
  const TActionFile photo = Old("photo.JPG", text);
  const TTransferResult unpacked =
      MoveFileTo(photo, temp / "dest/photo.JPG", {.pack = true}, settings, last_error);
  ASSERT_TRUE(unpacked.ok());
  EXPECT_FALSE(unpacked.packed);
  EXPECT_EQ(temp.ReadFile("dest/photo.JPG"), text);
}

// Each kind of packing is run on a 0600 file owned by 4242, and the archive must have the same
// owner and mode. The archive is removed after each kind so the next one starts clean.
TEST_F(FileActions, EveryWayOfPackingKeepsAPrivateFilePrivate) {
  enum class Kind { kArchiveInPlace, kMove, kCopy };
  for (Kind kind : {Kind::kArchiveInPlace, Kind::kMove, Kind::kCopy}) {
    SCOPED_TRACE(static_cast<int>(kind));
    const TActionFile diary = Old("diary.txt", std::string(20000, 'd'), 0600);
    ASSERT_EQ(::chown(diary.path.c_str(), 4242, 4242), 0);
    const TTransferResult result = kind == Kind::kArchiveInPlace
                                       ? ArchiveInPlace(diary, false, true, settings, last_error)
                                       : (kind == Kind::kMove ? MoveFileTo : CopyFileTo)(
                                             diary, temp / "dest/diary.txt",
                                             {.rewrite = true, .pack = true}, settings, last_error);
    ASSERT_TRUE(result.ok()) << result.status.message;
    ASSERT_TRUE(result.packed);
    EXPECT_EQ(LStat(result.target).st_uid, 4242u);
    EXPECT_EQ(ModeOf(result.target), 0600u);
    ::unlink(result.target.c_str());
  }
}

// A one-byte file packs into a larger archive. The archive is dropped, the error is reported both
// in the result and in last_error, the destination stays empty and the source keeps its bytes.
TEST_F(FileActions, AnArchiveBiggerThanTheFileIsTakenBackAndTheSourceStays) {
  const TActionFile tiny = Old("tiny.txt", "x");
  const TTransferResult result =
      MoveFileTo(tiny, temp / "dest/tiny.txt", {.pack = true}, settings, last_error);
  EXPECT_FALSE(result.ok());
  EXPECT_EQ(result.error_text, "File size of Archive bigger than original file size.");
  EXPECT_EQ(last_error.Text(), result.error_text);
  // The target reported is the unpacked name, not an archive name.
  EXPECT_EQ(result.target, temp / "dest/tiny.txt");
  EXPECT_TRUE(ListNames(temp / "dest").empty());
  EXPECT_EQ(temp.ReadFile("work/tiny.txt"), "x");
}

TEST_F(FileActions, TheBuiltInZipRefusesFilesFromFourGigabytes) {
  struct Case {
    bool move;
    off_t size;
  };
  // 4294967295 is 2^32-1 bytes, checked with a copy, and 4294967296 is 2^32 bytes, checked with a
  // move. Both are refused, and the source stays each time.
  for (const Case& c : {Case{false, 4294967295}, Case{true, 4294967296}}) {
    const TActionFile big = Old("big.bin", "");
    // Truncating an empty file to the size makes a sparse file, so these sizes use almost no disk.
    ASSERT_EQ(::truncate(big.path.c_str(), c.size), 0);  // sparse: no disk needed
    const TTransferResult result =
        c.move ? MoveFileTo(big, temp / "dest/big.bin", {.pack = true}, settings, last_error)
               : CopyFileTo(big, temp / "dest/big.bin", {.pack = true}, settings, last_error);
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(last_error.Text(),
              "Internal Archivator cannot ZIP files with size more than 2Gb. Use an external "
              "archivators.");
    EXPECT_EQ(result.error_text, last_error.Text());
    EXPECT_TRUE(Exists(big.path));
  }
}

// a.txt.zip already holds someone else's archive, so the new archive is numbered a_1.txt.zip and
// the packed source is removed.
TEST_F(FileActions, ArchiveInPlacePacksBesideTheFileUnlessItIsAnArchiveAlready) {
  const TActionFile doc = Old("a.txt", std::string(10000, 'z'));
  temp.WriteFile("work/a.txt.zip", "someone else's archive");
  const TTransferResult result = ArchiveInPlace(doc, false, false, settings, last_error);
  ASSERT_TRUE(result.ok()) << result.status.message;
  EXPECT_EQ(result.target, temp / "work/a_1.txt.zip");
  EXPECT_FALSE(Exists(doc.path));

  // A file with an archive extension is refused with a message, and its bytes are left as they
  // are.
  const TActionFile zip = Old("b.zip", "archive");
  const TTransferResult refused = ArchiveInPlace(zip, false, false, settings, last_error);
  EXPECT_FALSE(refused.ok());
  EXPECT_EQ(last_error.Text(), "It's already archived.");
  EXPECT_EQ(temp.ReadFile("work/b.zip"), "archive");
}

// The service's defaults switch the external archiver on without choosing one.
TEST_F(FileActions, ArchiveInPlaceWithoutAChosenArchiverNeverTakesTheFileForItsArchive) {
  // External packing is switched on with no archiver name, as in the service's defaults.
  ResetExternalPacking();
  settings.UseExternalArchivator = true;
  const TActionFile first = Old("first.log", std::string(10000, 'f'));
  const TTransferResult refused = ArchiveInPlace(first, false, false, settings, last_error);
  EXPECT_FALSE(refused.ok());
  EXPECT_EQ(temp.ReadFile("work/first.log"), std::string(10000, 'f'));

  // The failure switched external packing off: the next file gets the built-in ZIP.
  const TActionFile second = Old("second.log", std::string(10000, 's'));
  const TTransferResult packed = ArchiveInPlace(second, false, false, settings, last_error);
  ASSERT_TRUE(packed.ok()) << packed.status.message;
  EXPECT_EQ(packed.target, temp / "work/second.log.zip");
  ResetExternalPacking();
}

// Without the flag a 0444 file is not deleted, fails with EACCES and stays. With the flag it is
// deleted.
TEST_F(FileActions, DeleteSparesReadOnlyFilesUnlessAskedAndRecycleUsesTheTrash) {
  const TActionFile read_only = Old("ro.txt", "x", 0444);
  EXPECT_EQ(DeleteOldFile(read_only, false, last_error).error, EACCES);
  EXPECT_EQ(last_error.Text(), "Permission denied");
  EXPECT_TRUE(Exists(read_only.path));
  EXPECT_TRUE(DeleteOldFile(read_only, true, last_error).ok());
  EXPECT_FALSE(Exists(read_only.path));

  // XDG_DATA_HOME is pointed into the scratch folder so the trash lands in data/Trash. It is
  // restored before the ASSERT, because a failing ASSERT returns early and would leave it changed.
  const char* old_home = std::getenv("XDG_DATA_HOME");
  const std::string saved = old_home ? old_home : "";
  ::setenv("XDG_DATA_HOME", (temp / "data").c_str(), 1);
  const TActionFile recycled = Old("bin.txt", "to trash", 0444);
  const FileResult trashed = RecycleOldFile(recycled, true, last_error);
  old_home ? ::setenv("XDG_DATA_HOME", saved.c_str(), 1) : ::unsetenv("XDG_DATA_HOME");
  ASSERT_TRUE(trashed.ok()) << trashed.message;
  EXPECT_EQ(temp.ReadFile("data/Trash/files/bin.txt"), "to trash");
  EXPECT_FALSE(Exists(recycled.path));
}

// The file gone.txt is never created, so both move and delete fail with ENOENT.
TEST_F(FileActions, AVanishedSourceOrTheSourceAsItsOwnTargetFails) {
  const TActionFile gone{*work, "gone.txt", temp / "work/gone.txt"};
  EXPECT_EQ(MoveFileTo(gone, temp / "dest/gone.txt", {}, settings, last_error).status.error,
            ENOENT);
  EXPECT_EQ(last_error.Text(), "No such file or directory");
  EXPECT_EQ(DeleteOldFile(gone, true, last_error).error, ENOENT);

  const TActionFile only = Old("only.txt", "precious");
  // With and without rewrite, moving or copying a file onto its own path fails and keeps its
  // content.
  for (bool rewrite : {false, true}) {
    EXPECT_FALSE(MoveFileTo(only, only.path, {.rewrite = rewrite}, settings, last_error).ok());
    EXPECT_FALSE(CopyFileTo(only, only.path, {.rewrite = rewrite}, settings, last_error).ok());
  }
  EXPECT_EQ(temp.ReadFile("work/only.txt"), "precious");
}

TEST_F(FileActions, TouchSetsTheChosenStampsToTheClocksNow) {
  // A manual clock is fixed at 1,700,000,000 seconds, so "now" is a known value. It is unset at
  // the end so later tests see the real clock again.
  ManualClock clock(SystemTime(std::chrono::seconds(1'700'000'000)));
  SetClock(&clock);
  struct Case {
    TKeepFileTime times;
    time_t access;
    time_t write;
  };
  // Touching the creation time changes neither access nor write time, so both stay at their old
  // values. Each other choice sets only the stamps it names to the clock's time.
  for (const Case& c : {Case{kTouchAllTimes, 1'700'000'000, 1'700'000'000},
                        Case{kTouchCreationTime, kOldAccess, kOldWrite},
                        Case{kTouchLastAccessTime, 1'700'000'000, kOldWrite},
                        Case{kTouchLastWriteTime, kOldAccess, 1'700'000'000}}) {
    // The file is rewritten and backdated each round, so every case starts from the two old
    // stamps.
    Old("t.txt", "x");
    EXPECT_TRUE(TouchFile(*work, "t.txt", c.times).ok());
    EXPECT_EQ(LStat(temp / "work/t.txt").st_atim.tv_sec, c.access) << int{c.times};
    EXPECT_EQ(LStat(temp / "work/t.txt").st_mtim.tv_sec, c.write) << int{c.times};
  }
  SetClock(nullptr);
}

}  // namespace
}  // namespace bramble
