// The actions of a run on real files: where moved and copied files go, what every action records,
// counts and reports, packing, touching, the attempts, and the shortcuts of a move.

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>

#include "core/actions/file_actions.h"
#include "core/actions/internet_shortcut.h"
#include "core/logs/size_text.h"
#include "core/scan/file_action_fixture.h"
#include "support/file_checks.h"
#include "support/scoped_variable.h"
#include "support/scratch_mount.h"

namespace bramble::testing {
namespace {

// Both the seconds and the nanoseconds must match, so a stamp stored with coarser precision than
// kOld or kNow fails the check.
bool SameTime(const struct timespec& stamp, const LocalDateTime& local) {
  const struct timespec expected = Stamp(local);
  return stamp.tv_sec == expected.tv_sec && stamp.tv_nsec == expected.tv_nsec;
}

// Builds the error count text searched for in last_progress; for example, 2 gives "Errors: 2".
std::string ErrorsShown(int errors) {
  return "Errors: " + std::to_string(errors);
}

// Each case differs in action and folder layout; record, total and verb are the texts expected in
// the log, and deep_target is where sub/deep.txt should land below dest.
TEST_F(FileActionRunTest, MovedAndCopiedFilesKeepTimesAndModeBelowTheDestination) {
  struct Case {
    TKeepFileAction action;
    bool keep_structure;
    const char* record;
    const char* total;
    const char* verb;
    const char* deep_target;
  };
  for (const Case& c : {
           Case{TKeepFileAction::afMove, true, "Moved", "Move Total", "Move", "sub/deep.txt"},
           Case{TKeepFileAction::afCopy, true, "Copy", "Copy Total", "Copy", "sub/deep.txt"},
           Case{TKeepFileAction::afMove, false, "Moved", "Move Total", "Move", "deep.txt"},
       }) {
    // Labels any failure with the case, for example "Moved flat", since the three cases share one
    // body.
    SCOPED_TRACE(c.record + std::string(c.keep_structure ? " keeping folders" : " flat"));
    const std::string top = File("top.txt", kOld, "abc");
    const std::string deep = File("sub/deep.txt", kOld, "12345");
    ::chmod(deep.c_str(), 0640);
    job.SetIncludeSubFolders(true);
    job.SetKeepSubfoldersStructure(c.keep_structure);
    // The fixture keeps collecting across runs, so each case starts with no records, statistics or
    // shown texts.
    records.clear();
    statistics.clear();
    shown.clear();

    RunAction(c.action);

    // Keeping the folders puts the file at dest/sub/deep.txt; the flat case drops "sub", giving
    // dest/deep.txt.
    const std::string deep_target = dest + "/" + c.deep_target;
    // The two files may be handled in either order, so the records are compared sorted.
    EXPECT_EQ(Middle(), Sorted({Done(c.record, deep, deep_target, 5),
                                Done(c.record, top, dest + "/top.txt", 3)}));
    // Two files of 3 and 5 bytes give the total's count of 2 and size of 8 bytes.
    EXPECT_EQ(TotalRecord(), Total(c.total, c.verb, 2, " 8 byte"));
    EXPECT_EQ(dir.ReadFile("dest/" + std::string(c.deep_target)), "12345");
    EXPECT_EQ(ModeOf(deep_target), 0640u);
    EXPECT_TRUE(SameTime(LStat(deep_target).st_mtim, kOld));
    // The source remains only after a copy; a move takes it away.
    EXPECT_EQ(Exists(deep), c.action == TKeepFileAction::afCopy);
    std::sort(statistics.begin(), statistics.end());
    // Each statistic pairs the original size with a second value that stays 0 when nothing is
    // packed.
    EXPECT_EQ(statistics, (std::vector<std::pair<std::int64_t, std::int64_t>>{{3, 0}, {5, 0}}));
    EXPECT_EQ(TimesShown(top, c.action == TKeepFileAction::afMove ? "Moving" : "Copy"), 1);
    // Removes the targets, the subfolder and the top file so the next case finds the same starting
    // state.
    std::filesystem::remove_all(dest);
    std::filesystem::remove_all(work + "/sub");
    ::unlink(top.c_str());
  }
}

// The source touch asks for the access time only and the target touch for the write time only, so
// each file's other stamp must stay at kOld.
TEST_F(FileActionRunTest, TouchSetsTheChosenStampsOfSourceAndTarget) {
  const std::string source = File("a.txt", kOld);
  job.SetTouchSourceFiles(true);
  job.SetTouchSourceTimes(kTouchLastAccessTime);
  job.SetTouchDestFiles(true);
  job.SetTouchDestTimes(kTouchLastWriteTime);

  RunAction(TKeepFileAction::afCopy);

  EXPECT_TRUE(SameTime(LStat(source).st_atim, kNow));
  EXPECT_TRUE(SameTime(LStat(source).st_mtim, kOld));
  // The copy carries kOld into the target's access time, and only the write time is then set to
  // kNow.
  EXPECT_TRUE(SameTime(LStat(dest + "/a.txt").st_atim, kOld));
  EXPECT_TRUE(SameTime(LStat(dest + "/a.txt").st_mtim, kNow));

  // A move touches only its target; 0x01 stands for every stamp.
  ::unlink(source.c_str());
  // A fresh old file for the move, since a.txt was removed above and its copy already sits in
  // dest.
  File("b.txt", kOld);
  job.SetTouchDestTimes(kTouchAllTimes);
  RunAction(TKeepFileAction::afMove);
  EXPECT_TRUE(SameTime(LStat(dest + "/b.txt").st_atim, kNow));
  EXPECT_TRUE(SameTime(LStat(dest + "/b.txt").st_mtim, kNow));
}

// Runs delete and recycle on the same pair of files: only the old one is acted on, and the young
// one must survive both.
TEST_F(FileActionRunTest, DeleteAndRecycleRemoveTheFileCountItAndReportItsSize) {
  struct Case {
    TKeepFileAction action;
    const char* shown;
    const char* record;
    const char* total;
    const char* verb;
  };
  // Points the trash below the test folder, so the recycle case fills dir/data/Trash instead of
  // the user's own.
  const ScopedVariable data_home("XDG_DATA_HOME", dir / "data");
  for (const Case& c : {
           Case{TKeepFileAction::afDelete, "Deleting", "Deleted", "Delete Total", "Delete"},
           Case{TKeepFileAction::afRecycleBin, "Delete to RecycleBin", "RecycleBin",
                "RecycleBin Total", "RecycleBin"},
       }) {
    SCOPED_TRACE(c.record);
    const std::string old = File("old.txt", kOld, "12345");
    File("young.txt", kYoung);
    records.clear();
    statistics.clear();

    RunAction(c.action);

    // The third field is empty for these actions and the fourth holds the size of 5 bytes.
    EXPECT_EQ(Middle(), std::vector<std::string>{Record(c.record, old, "", "5")});
    EXPECT_EQ(TotalRecord(), Total(c.total, c.verb, 1, " 5 byte"));
    EXPECT_EQ(TimesShown(old, c.shown), 1);
    EXPECT_EQ(statistics, (std::vector<std::pair<std::int64_t, std::int64_t>>{{5, 0}}));
    EXPECT_FALSE(Exists(old));
    EXPECT_TRUE(Exists(work + "/young.txt"));
  }
  // old.txt was made again for the recycle case, which runs last, and its 5 bytes are found in the
  // trash's files folder.
  EXPECT_EQ(dir.ReadFile("data/Trash/files/old.txt"), "12345");
}

// A delete frees the files' space on a thread of its own; the run is over only when all of it is
// free again (on a tmpfs the pages of a removed file go only when nothing holds it any more).
TEST_F(FileActionRunTest, ADeleteRunEndsWithTheSpaceOfEveryDeletedFileFree) {
  // A 4 MB scratch file system, so that freed space can be measured exactly; the test is skipped
  // where one cannot be mounted.
  ScratchMount disk(work, "4m");
  if (!disk.mounted()) GTEST_SKIP() << disk.reason();
  const auto free_bytes = [this] {
    struct statvfs status {};
    ::statvfs(work.c_str(), &status);
    // f_bavail counts blocks free to ordinary users, and f_frsize is the size of each block in
    // bytes.
    return static_cast<std::uint64_t>(status.f_bavail) * status.f_frsize;
  };
  const std::uint64_t empty = free_bytes();
  const std::string young = File("young.txt", kYoung);
  const std::uint64_t with_young = free_bytes();
  for (int i = 0; i < 70; ++i)
    File("old" + std::to_string(i) + ".bin", kOld, std::string(32768, 'x'));
  // Checks that the 70 files of 32768 bytes each, 2,293,760 bytes in all, really took their space
  // before the run.
  ASSERT_LT(free_bytes(), with_young - 70 * 32768 + 1);

  std::uint64_t free_at_end = 0;
  on_record = [&](const std::string& record) {
    // The check is a prefix test at position 0; free space is sampled the moment the finish record
    // arrives.
    if (record.rfind("Thread Finished.", 0) == 0) free_at_end = free_bytes();
  };
  RunAction(TKeepFileAction::afDelete);

  EXPECT_EQ(Middle().size(), 70u);
  // Equality with the space left by the young file alone means every deleted file's pages were
  // released before the run reported its end.
  EXPECT_EQ(free_at_end, with_young);
  EXPECT_EQ(free_bytes(), with_young);
  ::unlink(young.c_str());
  // With the young file gone too, the file system is back to its free space when it was empty.
  EXPECT_EQ(free_bytes(), empty);
}

TEST_F(FileActionRunTest, ArchiveInPlacePacksBesideTheFileAndLeavesArchivesAlone) {
  // 10000 repeated bytes pack to far less than the original, so the archive is kept.
  const std::string text = File("a.txt", kOld, std::string(10000, 'z'));
  const std::string photo = File("photo.JPG", kOld, std::string(10000, 'p'));

  RunAction(TKeepFileAction::afMakeArchive);

  const std::string archive = work + "/a.txt.zip";
  ASSERT_TRUE(Exists(archive));
  // The archive's real size feeds every expectation below, since its exact value depends on the
  // archiver.
  const std::int64_t archive_size = LStat(archive).st_size;
  EXPECT_EQ(Middle(),
            std::vector<std::string>{Packed("Archived", text, archive, 10000, archive_size)});
  // The total reports the packed size, not the 10000 bytes of the original.
  EXPECT_EQ(TotalRecord(), Total("Archived Total", "Archive", 1, SizeToText(archive_size)));
  EXPECT_EQ(statistics,
            (std::vector<std::pair<std::int64_t, std::int64_t>>{{10000, archive_size}}));
  EXPECT_FALSE(Exists(text));
  EXPECT_EQ(dir.ReadFile("work/photo.JPG"), std::string(10000, 'p'));
  EXPECT_EQ(TimesShown(photo, "Make an Archive"), 1);
  // The archive takes over the source's modification time.
  EXPECT_TRUE(SameTime(LStat(archive).st_mtim, kOld));
}

TEST_F(FileActionRunTest, APackedMoveLogsItsArchiveOrGoesUnpackedAfterTheArchiversMessage) {
  const std::string big = File("big.txt", kOld, std::string(10000, 'a'));
  // A one-byte file packs to something larger, which produces the archiver's error and an unpacked
  // move.
  const std::string tiny = File("tiny.txt", kOld, "x");
  job.SetZiping(true);

  RunAction(TKeepFileAction::afMove);

  const std::string archive = dest + "/big.txt.zip";
  ASSERT_TRUE(Exists(archive));
  const std::int64_t archive_size = LStat(archive).st_size;
  const std::string bigger = "File size of Archive bigger than original file size.";
  EXPECT_EQ(Middle(), Sorted({Record("Error", bigger),
                              Packed("Moved & Zip", big, archive, 10000, archive_size),
                              Done("Moved", tiny, dest + "/tiny.txt", 1)}));
  // The archiver's message comes right before the unpacked move it led to.
  const auto message = std::find(records.begin(), records.end(), Record("Error", bigger));
  ASSERT_NE(message, records.end());
  EXPECT_EQ(*(message + 1), Done("Moved", tiny, dest + "/tiny.txt", 1));
  EXPECT_EQ(TimesShown(big, "Moving && Zip"), 1);
  std::sort(statistics.begin(), statistics.end());
  EXPECT_EQ(statistics,
            (std::vector<std::pair<std::int64_t, std::int64_t>>{{1, 0}, {10000, archive_size}}));
  // The total adds the packed size of big.txt to the 1 byte of tiny.txt that was moved unpacked.
  EXPECT_EQ(TotalRecord(), Total("Move Total", "Move", 2, SizeToText(archive_size + 1)));
}

TEST_F(FileActionRunTest, AttemptsFollowTheRetrySettingsAndOneErrorRecordEndsThem) {
  struct Case {
    bool try_again;
    int scan_attempts;
    int attempts;
  };
  // Retries give the configured count of 3; without retries, or with a count of 1 or 0, there is
  // exactly one attempt.
  for (const Case& c : {Case{true, 3, 3}, Case{false, 3, 1}, Case{true, 1, 1}, Case{true, 0, 1}}) {
    SCOPED_TRACE(std::to_string(c.scan_attempts) + (c.try_again ? " with retries" : " once"));
    const std::string read_only = File("ro.txt", kOld);
    ::chmod(read_only.c_str(), 0444);
    settings.TryAgainScan = c.try_again;
    settings.ScanAttempts = c.scan_attempts;
    // Hands the changed settings to the job before it runs.
    UseSettings();
    records.clear();
    shown.clear();

    RunAction(TKeepFileAction::afDelete);

    EXPECT_EQ(TimesShown(read_only, "Deleting"), c.attempts);
    // However many attempts fail, the error is shown and recorded only once, and it counts as one
    // error.
    EXPECT_EQ(TimesShown(read_only, "Error"), 1);
    EXPECT_EQ(Middle(), std::vector<std::string>{
                            Record("Error", read_only, "Cannot Delete file - Permission denied")});
    // No file was deleted, so the total reads 0 files and " 0 byte".
    EXPECT_EQ(TotalRecord(), Total("Delete Total", "Delete", 0, " 0 byte"));
    EXPECT_NE(last_progress.find(ErrorsShown(1)), std::string::npos) << last_progress;
    EXPECT_TRUE(Exists(read_only));
  }
}

TEST_F(FileActionRunTest, AFailureThatClearsUpIsRetriedAndSucceeds) {
  const std::string read_only = File("ro.txt", kOld);
  ::chmod(read_only.c_str(), 0444);
  int deleting = 0;
  // The file becomes writable while it is shown for the second time, so that attempt succeeds
  // where the first failed.
  on_shown = [&](const std::string& text) {
    if (text == read_only + " - Deleting" && ++deleting == 2) ::chmod(read_only.c_str(), 0644);
  };
  RunAction(TKeepFileAction::afDelete);
  EXPECT_EQ(Middle(), std::vector<std::string>{Record("Deleted", read_only, "", "3")});
  // A failure that a later attempt clears up leaves the error count at 0.
  EXPECT_NE(last_progress.find(ErrorsShown(0)), std::string::npos) << last_progress;
}

// The first attempt finds the destination's file to be the source's twin, but the source grows
// before it can go; the next attempt moves the grown file, and its record tells that file's size.
TEST_F(FileActionRunTest, AMoveRecordTellsTheSizeOfTheFileItMoved) {
  const std::string source = File("a.txt", kOld, "same bytes");
  dir.WriteFile("dest/a.txt", "same bytes");
  job.SetRewriteExists(false);
  // The hook may run on another thread; exchange lets only its first call append to the source.
  std::atomic<bool> grown = false;
  SetSameFileHookForTesting([&] {
    if (grown.exchange(true)) return;
    std::FILE* file = std::fopen(source.c_str(), "a");
    std::fputs(" and more", file);
    std::fclose(file);
  });
  RunAction(TKeepFileAction::afMove);
  // Clears the hook so no later test sees it.
  SetSameFileHookForTesting(nullptr);

  // The grown file no longer equals dest/a.txt, and overwriting is off, so it goes to a_1.txt; its
  // 19 bytes are 10 from "same bytes" plus 9 from " and more".
  EXPECT_EQ(dir.ReadFile("dest/a_1.txt"), "same bytes and more");
  EXPECT_EQ(Middle(), std::vector<std::string>{Done("Moved", source, dest + "/a_1.txt", 19)});
}

TEST_F(FileActionRunTest, EveryFailedArchiveAttemptIsCountedAndRecordedAtOnce) {
  const std::string tiny = File("tiny.txt", kOld, "x");
  // Each attempt records the archiver's message and then the file's error, so two attempts give
  // four error records.
  RunAction(TKeepFileAction::afMakeArchive);  // two attempts by default
  const std::string bigger = "File size of Archive bigger than original file size.";
  const std::vector<std::string> one_attempt = {
      Record("Error", bigger), Record("Error", tiny, "Cannot Archive file - " + bigger)};
  std::vector<std::string> expected = {Started()};
  for (int attempt = 0; attempt < 2; ++attempt)
    expected.insert(expected.end(), one_attempt.begin(), one_attempt.end());
  expected.push_back(Total("Archived Total", "Archive", 0, " 0 byte"));
  expected.push_back(Finished());
  EXPECT_EQ(records, expected);
  EXPECT_NE(last_progress.find(ErrorsShown(2)), std::string::npos) << last_progress;
  EXPECT_EQ(dir.ReadFile("work/tiny.txt"), "x");
}

TEST_F(FileActionRunTest, AStopCutsThePauseBetweenAttemptsShortAndTheFailureStands) {
  const std::string read_only = File("ro.txt", kOld);
  ::chmod(read_only.c_str(), 0444);
  // The stop must cut this pause short, or ServeUntilEnded would not return in time.
  settings.WaitAfterEachAttempt = 600'000;  // far longer than the test may take
  UseSettings();
  std::atomic<bool> tried{false};
  // Runs on the first show of the delete; it wakes the loop so the test can stop the job while the
  // pause is under way.
  on_shown = [&](const std::string& text) {
    if (text != read_only + " - Deleting") return;
    tried = true;
    loop.Wake();
  };
  // Starts the job directly instead of through RunAction, so the test can serve the loop and stop
  // the job midway.
  job.SetDoIt(TKeepFileAction::afDelete);
  job.SimplyStart();
  // Serves the loop until the first attempt has been shown, for at most 60 seconds.
  ASSERT_TRUE(loop.ServeUntil([&] { return tried.load(); }, std::chrono::seconds(60)));
  job.Stop();
  ASSERT_TRUE(ServeUntilEnded());

  // The stop comes during the pause, so no second attempt is shown.
  EXPECT_EQ(TimesShown(read_only, "Deleting"), 1);
  EXPECT_NE(std::find(records.begin(), records.end(),
                      Record("Error", read_only, "Cannot Delete file - Permission denied")),
            records.end());
  EXPECT_NE(std::find(records.begin(), records.end(), Stoped()), records.end());
  // Even a stopped run ends with the finish record.
  EXPECT_EQ(records.back(), Finished());
}

TEST_F(FileActionRunTest, AVanishedSourceIsAnErrorThatNamesTheReason) {
  const std::string vanishing = File("vanishing.txt", kOld);
  on_shown = [&](const std::string& text) {
    // The source disappears right after being shown and before the move, so the move fails with
    // the system's reason.
    if (text == vanishing + " - Moving") ::unlink(vanishing.c_str());
  };
  RunAction(TKeepFileAction::afMove);
  EXPECT_EQ(Middle(), std::vector<std::string>{Record(
                          "Error", vanishing, "Cannot Move file - No such file or directory")});
  EXPECT_FALSE(Exists(dest + "/vanishing.txt"));
}

TEST_F(FileActionRunTest, NamesWithLineBreaksDashesTabsAndForeignBytesMoveAsTheyAre) {
  // Each name would be mangled if it were split, quoted or treated as an option on its way to the
  // target.
  const std::vector<std::string> names = {"new\nline.txt",   "-rf",   "--help",     "tab\there.txt",
                                          "bad\xff\xfe.txt", " lead", "back\\slash"};
  std::vector<std::string> expected;
  for (const std::string& name : names) {
    // File returns the source's path; each file holds 3 bytes.
    expected.push_back(Done("Moved", File(name, kOld), dest + "/" + name, 3));
  }
  RunAction(TKeepFileAction::afMove);
  EXPECT_EQ(Middle(), Sorted(expected));
  EXPECT_EQ(ListNames(dest), Sorted(names));
  // Every file left the work folder, none was lost, and no extra name appeared in dest.
  EXPECT_TRUE(ListNames(work).empty());
}

TEST_F(FileActionRunTest, ADestinationInsideTheWorkFolderIsFilledButNeverWalked) {
  const std::string inside = work + "/arch";
  // The destination lies inside the work folder that is being walked.
  job.SetDestination(inside + "/");
  job.SetIncludeSubFolders(true);
  const std::string top = File("a.txt", kOld);
  const std::string deep = File("sub/b.txt", kOld);
  // A file already in the destination is old as well, yet it must not be moved again.
  const std::string earlier = File("arch/earlier.txt", kOld);

  RunAction(TKeepFileAction::afMove);

  EXPECT_EQ(Middle(), Sorted({Done("Moved", top, inside + "/a.txt", 3),
                              Done("Moved", deep, inside + "/sub/b.txt", 3)}));
  EXPECT_TRUE(Exists(earlier));
  // Only the two walked files count: 3 + 3 bytes.
  EXPECT_EQ(TotalRecord(), Total("Move Total", "Move", 2, " 6 byte"));
}

TEST_F(FileActionRunTest, ATargetFolderThatCannotBeCreatedFailsLikeTheMoveOrCopy) {
  // A plain file named sub stands where the target folder dest/sub must go.
  dir.WriteFile("dest/sub", "a file where a folder is needed");
  const std::string old = File("sub/a.txt", kOld);
  job.SetIncludeSubFolders(true);
  for (TKeepFileAction action : {TKeepFileAction::afMove, TKeepFileAction::afCopy}) {
    records.clear();
    RunAction(action);
    const std::string verb = action == TKeepFileAction::afMove ? "Move" : "Copy";
    EXPECT_EQ(Middle(), std::vector<std::string>{
                            Record("Error", old, "Cannot " + verb + " file - Not a directory")});
    EXPECT_TRUE(Exists(old));
  }
}

// The target folder stays open from one file to the next; one removed in between is made again.
TEST_F(FileActionRunTest, ATargetFolderRemovedBetweenTwoFilesIsMadeAgain) {
  const std::string first = File("sub/a.txt", kOld, "first");
  const std::string second = File("sub/b.txt", kOld, "second");
  job.SetIncludeSubFolders(true);
  int moving = 0;
  // On the second "Moving" show, one file has already been moved into dest/sub; its copy and the
  // folder are removed before the next move.
  on_shown = [&](const std::string& text) {
    if (!text.ends_with(" - Moving") || ++moving != 2) return;
    // The text names the file about to be moved, so the one already moved is the other file.
    const std::string moved = text.starts_with(first) ? second : first;
    ::unlink((dest + "/sub/" + moved.substr(moved.rfind('/') + 1)).c_str());
    ::rmdir((dest + "/sub").c_str());
  };
  RunAction(TKeepFileAction::afMove);
  EXPECT_EQ(moving, 2);
  EXPECT_EQ(std::count_if(records.begin(), records.end(),
                          [](const std::string& r) { return r.starts_with("Moved\t"); }),
            2);
  // The file moved first was deleted along with its folder, so the survivor is the second file,
  // whichever it was.
  const std::string left = Exists(dest + "/sub/a.txt") ? "a.txt" : "b.txt";
  EXPECT_EQ(ListNames(dest + "/sub"), std::vector<std::string>{left});
}

TEST_F(FileActionRunTest, WithoutADestinationNothingIsMovedAnywhere) {
  const std::string name = "orphan-" + std::to_string(::getpid()) + ".txt";
  const std::string old = File(name, kOld);
  job.SetDestination("");
  RunAction(TKeepFileAction::afMove);
  EXPECT_EQ(Middle(), std::vector<std::string>{Record(
                          "Error", old, "Cannot Move file - No destination folder is set.")});
  EXPECT_TRUE(Exists(old));
  // An empty destination must not be read as the root folder.
  EXPECT_FALSE(Exists("/" + name));
}

// Every test here moves files with subfolders and leaves a shortcut behind for each moved file.
class ShortcutRunTest : public FileActionRunTest {
 protected:
  ShortcutRunTest() {
    job.SetDoIt(TKeepFileAction::afMove);
    job.SetCreateShortcut(true);
    job.SetIncludeSubFolders(true);
  }

  // Parses a shortcut file found below the work folder.
  TInternetShortcut ReadShortcut(const std::string& relative) const {
    return ParseInternetShortcut(dir.ReadFile("work/" + relative));
  }
};

TEST_F(ShortcutRunTest, AMovedFileLeavesAShortcutInTheLinkFormTheJobAsksFor) {
  struct Case {
    bool change_to_url;
    bool for_folder;
    bool zip;
    std::string url;
    const char* moved_file;
  };
  const std::string text(10000, 'd');
  for (const Case& c : {
           // Cases: a link to the moved file, a link to its folder ending in "/", the shortcut URL
           // joined with the relative path, and a link to the archive when packing.
           Case{false, false, false, dest + "/sub/x.doc", "x.doc"},
           Case{false, true, false, dest + "/sub/", "x.doc"},
           Case{true, false, false, "ftp://host/arch/sub/x.doc", "x.doc"},
           Case{false, false, true, dest + "/sub/x.doc.zip", "x.doc.zip"},
       }) {
    SCOPED_TRACE(c.url);
    const std::string moved = File("sub/x.doc", kOld, text);
    job.SetChangeShortcutToURL(c.change_to_url);
    job.SetCreateShortcutForFolder(c.for_folder);
    job.SetShortcutURL("ftp://host/arch");
    job.SetZiping(c.zip);
    records.clear();

    // Runs the job's own action, the move set in the constructor.
    Run();

    EXPECT_NE(std::find(records.begin(), records.end(), Short("Create Shortcut", moved + ".url")),
              records.end());
    const TInternetShortcut shortcut = ReadShortcut("sub/x.doc.url");
    EXPECT_EQ(shortcut.URL, c.url);
    EXPECT_EQ(shortcut.Program, "Moved by BrambleSweeper");
    // The moved file's name is the archive's name when the move packs.
    EXPECT_EQ(shortcut.MovedFile, c.moved_file);
    // Clears both the targets and the shortcut so the next case starts empty.
    std::filesystem::remove_all(dest);
    ::unlink((moved + ".url").c_str());
  }
}

TEST_F(ShortcutRunTest, ShortcutsAreSparedLaterAndAFailedOneLeavesTheMoveStanding) {
  const std::string odd = File("odd\nname.doc", kOld);
  const std::string plain = File("plain.doc", kOld);
  Run();
  // The shortcut for the name with a line break fails with EINVAL, yet that file's move still
  // stands.
  EXPECT_EQ(Middle(),
            Sorted({Record("Error", odd + ".url", "Cannot create Shortcut - Invalid argument"),
                    Done("Moved", odd, dest + "/odd\nname.doc", 3),
                    Done("Moved", plain, dest + "/plain.doc", 3),
                    Short("Create Shortcut", plain + ".url")}));

  // The next run finds its own shortcut old and leaves it alone.
  SetTimes(plain + ".url", kOld);
  records.clear();
  Run();
  // Even made old, the run's own shortcut produces no record and is kept.
  EXPECT_TRUE(Middle().empty());
  EXPECT_TRUE(Exists(plain + ".url"));
}

TEST_F(ShortcutRunTest, AShortcutWhoseMovedFileIsGoneIsRemovedWhateverItsAge) {
  const std::string gone = File("sub/gone.doc", kOld);
  const std::string kept = File("sub/kept.doc", kOld);
  Run();
  ::unlink((dest + "/sub/gone.doc").c_str());
  // Both shortcuts are made young, so only a missing moved file can justify removing one.
  SetTimes(gone + ".url", kYoung);
  SetTimes(kept + ".url", kYoung);
  // A shortcut without the program's mark is left alone, even though its target does not exist.
  const std::string foreign =
      File("sub/foreign.url", kYoung, "[InternetShortcut]\nURL=/nowhere/at/all\n");
  job.SetDeleteBadShortcut(true);
  records.clear();

  Run();

  // Only the shortcut whose moved file was removed from dest is deleted.
  EXPECT_EQ(Middle(), std::vector<std::string>{Short("Delete Shortcut", gone + ".url")});
  EXPECT_FALSE(Exists(gone + ".url"));
  EXPECT_TRUE(Exists(kept + ".url"));
  EXPECT_TRUE(Exists(foreign));
}

}  // namespace
}  // namespace bramble::testing
