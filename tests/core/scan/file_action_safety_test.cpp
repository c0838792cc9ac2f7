// The actions of a run against hostile trees and failing file systems: links planted in the work
// folder, a .url file planted where a shortcut goes, a folder swapped for a link during the run, a
// destination the run may not write, a full file system, a move killed half-way, and the recycle
// bin as the desktop's own tools see it.

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "core/actions/file_actions.h"
#include "core/scan/file_action_fixture.h"
#include "support/file_checks.h"
#include "support/run_program.h"
#include "support/scoped_variable.h"
#include "support/scratch_mount.h"

namespace bramble::testing {
namespace {

// What a file outside the work folder looks like: its bytes and its last-write time.
struct Snapshot {
  std::string content;
  time_t written = 0;
  friend bool operator==(const Snapshot&, const Snapshot&) = default;
};

Snapshot Take(const TempDir& dir, const std::string& relative) {
  return {dir.ReadFile(relative), LStat(dir / relative).st_mtim.tv_sec};
}

TEST_F(FileActionRunTest, LinksPlantedInTheWorkFolderNeverLetAnActionReachOutside) {
  TempDir outside;
  for (const char* relative : {"secret.txt", "tree/old.txt"}) {
    SetTimes(outside.WriteFile(relative, std::string("outside ") + relative), kOld);
  }
  const Snapshot secret = Take(outside, "secret.txt");
  const Snapshot in_tree = Take(outside, "tree/old.txt");
  const ScopedVariable data_home("XDG_DATA_HOME", dir / "data");
  job.SetIncludeSubFolders(true);
  job.SetZiping(true);

  for (TKeepFileAction action :
       {TKeepFileAction::afMove, TKeepFileAction::afCopy, TKeepFileAction::afDelete,
        TKeepFileAction::afRecycleBin, TKeepFileAction::afMakeArchive}) {
    SCOPED_TRACE(static_cast<int>(action));
    const std::string file_link = work + "/file-link";
    const std::string tree_link = work + "/tree-link";
    ::unlink(file_link.c_str());
    ::unlink(tree_link.c_str());
    ASSERT_EQ(::symlink((outside / "secret.txt").c_str(), file_link.c_str()), 0);
    ASSERT_EQ(::symlink((outside / "tree").c_str(), tree_link.c_str()), 0);
    SetTimes(file_link, kOld);
    SetTimes(tree_link, kOld);

    RunAction(action);

    EXPECT_EQ(Take(outside, "secret.txt"), secret);
    EXPECT_EQ(Take(outside, "tree/old.txt"), in_tree);
    EXPECT_EQ(ListNames(outside / "tree"), std::vector<std::string>{"old.txt"});
    EXPECT_EQ(ListNames(outside.path()), (std::vector<std::string>{"secret.txt", "tree"}));
    // What a move or copy left at the destination are links again, never their targets' data.
    for (const auto& name : ListNames(dest)) {
      EXPECT_TRUE(S_ISLNK(LStat(dest + "/" + name).st_mode)) << name;
    }
    std::filesystem::remove_all(dest);
  }
}

TEST_F(FileActionRunTest, AFolderSwappedForALinkDuringTheRunCannotRedirectTheAction) {
  struct Case {
    TKeepFileAction action;
    const char* word;
  };
  for (const Case& c :
       {Case{TKeepFileAction::afDelete, "Deleting"}, Case{TKeepFileAction::afMove, "Moving"}}) {
    SCOPED_TRACE(c.word);
    TempDir outside;
    outside.WriteFile("a.txt", "bystander");
    const std::string victim = File("sub/a.txt", kOld, "the real one");
    job.SetIncludeSubFolders(true);
    on_shown = [&](const std::string& text) {
      if (text != victim + " - " + c.word) return;
      ::rename((work + "/sub").c_str(), (work + "/sub.old").c_str());
      ::symlink(outside.path().c_str(), (work + "/sub").c_str());
    };
    records.clear();

    RunAction(c.action);

    EXPECT_EQ(outside.ReadFile("a.txt"), "bystander");
    EXPECT_FALSE(Exists(work + "/sub.old/a.txt"));
    if (c.action == TKeepFileAction::afMove) {
      EXPECT_EQ(dir.ReadFile("dest/sub/a.txt"), "the real one");
    }
    on_shown = nullptr;
    std::filesystem::remove_all(work);
    std::filesystem::remove_all(dest);
    ::mkdir(work.c_str(), 0755);
  }
}

TEST_F(FileActionRunTest, ALinkPlantedWhereTheRunPutsItsTargetsCannotSendThemOutside) {
  struct Case {
    const char* destination;  // below the test folder
    const char* planted;      // the link, below the test folder
  };
  for (const Case& c : {Case{"work/arch", "work/arch"}, Case{"dest", "dest/sub"}}) {
    SCOPED_TRACE(c.planted);
    TempDir outside;
    const std::string old = File("sub/authorized_keys", kOld, "planted");
    std::filesystem::create_directories(dir / c.planted);
    std::filesystem::remove(dir / c.planted);
    ASSERT_EQ(::symlink(outside.path().c_str(), (dir / c.planted).c_str()), 0);
    SetTimes(dir / c.planted, kYoung);
    job.SetDestination(dir / c.destination);
    job.SetIncludeSubFolders(true);
    job.SetKeepSubfoldersStructure(c.destination == std::string("dest"));
    records.clear();

    RunAction(TKeepFileAction::afMove);

    EXPECT_TRUE(ListNames(outside.path()).empty());
    EXPECT_EQ(dir.ReadFile("work/sub/authorized_keys"), "planted");
    const auto middle = Middle();
    ASSERT_EQ(middle.size(), 1u);
    EXPECT_EQ(middle[0].rfind("Error\t" + old + "\tCannot Move file - ", 0), 0u) << middle[0];
    std::filesystem::remove_all(work);
    std::filesystem::remove_all(dest);
    ::mkdir(work.c_str(), 0755);
  }
}

// A user plants a program as X.url beside their file X; a move that leaves shortcuts must not
// turn it into a root-owned set-user-ID program, nor give any shortcut more than plain rights.
TEST_F(FileActionRunTest, APlantedUrlFileStaysAsItWasAndShortcutsAreTheMovedFilesOwners) {
  constexpr uid_t kUser = 4242;
  constexpr gid_t kGroup = 4343;
  const std::string program = "#!/bin/sh\nexec /bin/sh\n";
  const std::string bait = File("x", kOld);
  const std::string planted = File("x.url", kYoung, program);
  const std::string plain = File("y", kOld);
  for (const std::string& path : {bait, planted, plain}) {
    ASSERT_EQ(::chown(path.c_str(), kUser, kGroup), 0);
  }
  ASSERT_EQ(::chmod(planted.c_str(), 06755), 0);
  job.SetCreateShortcut(true);

  RunAction(TKeepFileAction::afMove);

  EXPECT_EQ(dir.ReadFile("dest/x"), "abc");
  const auto middle = Middle();
  EXPECT_NE(std::find(middle.begin(), middle.end(),
                      Record("Error", planted, "Cannot create Shortcut - File exists")),
            middle.end());
  const struct stat left = LStat(planted);
  EXPECT_EQ(dir.ReadFile("work/x.url"), program);
  EXPECT_EQ(left.st_uid, kUser);
  EXPECT_EQ(left.st_mode & 07777, 06755u);

  const struct stat shortcut = LStat(plain + ".url");
  const mode_t umask = ::umask(0);
  ::umask(umask);
  EXPECT_EQ(shortcut.st_uid, kUser);
  EXPECT_EQ(shortcut.st_gid, kGroup);
  EXPECT_EQ(shortcut.st_mode & 07777, 0644 & ~umask);
}

TEST_F(FileActionRunTest, ADestinationThatMayNotBeWrittenFailsAndKeepsTheSource) {
  if (!CanRunAsNobody()) GTEST_SKIP() << "dropping to another user needs root";
  File("keep.txt", kOld, "stays");
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  ASSERT_EQ(::mkdir(dest.c_str(), 0555), 0);
  job.SetDoIt(TKeepFileAction::afMove);
  {
    // The worker is started by this thread and so works without root's file rights too.
    ScopedUnprivilegedFileAccess unprivileged;
    job.SimplyStart();
    ASSERT_TRUE(ServeUntilEnded());
  }
  EXPECT_EQ(Middle(), std::vector<std::string>{Record("Error", work + "/keep.txt",
                                                      "Cannot Move file - Permission denied")});
  EXPECT_EQ(dir.ReadFile("work/keep.txt"), "stays");
  EXPECT_TRUE(ListNames(dest).empty());
}

TEST_F(FileActionRunTest, AFullDestinationFileSystemFailsAndLeavesNoHalfFile) {
  ScratchMount small(dest, "1m");
  if (!small.mounted()) GTEST_SKIP() << small.reason();
  const std::string content(3'000'000, 'q');
  for (TKeepFileAction action : {TKeepFileAction::afMove, TKeepFileAction::afCopy}) {
    const std::string big = File("big.bin", kOld, content);
    records.clear();
    RunAction(action);
    const std::string verb = action == TKeepFileAction::afMove ? "Move" : "Copy";
    EXPECT_EQ(Middle(), std::vector<std::string>{Record(
                            "Error", big, "Cannot " + verb + " file - No space left on device")});
    EXPECT_EQ(dir.ReadFile("work/big.bin"), content);
    EXPECT_TRUE(ListNames(dest).empty());
  }
}

// A copy, save or archive in the making (or left by a killed writer) under the file actions'
// temporary name, in a work folder or below it: no run moves, deletes, counts or logs it.
TEST_F(FileActionRunTest, TemporaryFilesOfOtherWritersAreNeverActedOnOrLogged) {
  constexpr char kTemp[] = ".bramble-0123456789abcdef.tmp";
  const std::string old = File("old.txt", kOld, "old");
  File(kTemp, kOld, "half a copy");
  File(std::string("sub/") + kTemp, kOld, "half a save");
  ASSERT_EQ(::mkdir((dir / "work/.bramble-fedcba9876543210.tmp").c_str(), 0700), 0);
  job.SetIncludeSubFolders(true);
  job.SetDeleteEmptyFolders(true);
  job.SetAddIgnoredFilesToLog(true);

  RunAction(TKeepFileAction::afDelete);

  EXPECT_EQ(Middle(), std::vector<std::string>{Record("Deleted", old, "", "3")});
  EXPECT_EQ(dir.ReadFile(std::string("work/") + kTemp), "half a copy");
  EXPECT_EQ(dir.ReadFile(std::string("work/sub/") + kTemp), "half a save");
  EXPECT_TRUE(Exists(dir / "work/.bramble-fedcba9876543210.tmp"));
}

// A move to another file system, killed at a spread of moments: whatever the moment, the file is
// complete at its old place or at its new one.
int MoveToOtherFileSystem(void* context) {
  const auto& paths = *static_cast<std::pair<std::string, std::string>*>(context);
  const auto folder = FolderHandle::Open(paths.first);
  if (!folder) return 2;
  Settings settings;
  TLastErrorText last_error;
  const TActionFile source{*folder, "data.bin", paths.first + "/data.bin"};
  return MoveFileTo(source, paths.second + "/data.bin", {}, settings, last_error).ok() ? 0 : 1;
}

TEST(FileActionKill, AMoveAcrossFileSystemsKilledAtAnyMomentNeverLosesTheFile) {
  TempDir temp;
  ScratchMount other(temp / "other", "64m");
  if (!other.mounted()) GTEST_SKIP() << other.reason();
  std::string content(8'000'000, '\0');
  for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 7919 % 251);
  std::pair<std::string, std::string> paths{temp / "work", temp / "other"};

  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE(round);
    temp.WriteFile("work/data.bin", content);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) ::_exit(MoveToOtherFileSystem(&paths));
    std::this_thread::sleep_for(std::chrono::milliseconds(round * 2));
    ::kill(child, SIGKILL);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);

    const bool at_source = Exists(temp / "work/data.bin");
    const bool at_target = Exists(temp / "other/data.bin");
    ASSERT_TRUE(at_source || at_target);
    if (at_source) {
      EXPECT_EQ(temp.ReadFile("work/data.bin"), content);
    }
    if (at_target) {
      EXPECT_EQ(temp.ReadFile("other/data.bin"), content);
    }
    std::filesystem::remove(temp / "work/data.bin");
    for (const auto& name : ListNames(temp / "other"))
      std::filesystem::remove(temp / ("other/" + name));
  }
}

TEST_F(FileActionRunTest, ARecycledFileIsListedAndRestoredByTheStandardTrashTools) {
  if (::access("/usr/bin/trash-list", X_OK) != 0 || ::access("/usr/bin/trash-restore", X_OK) != 0)
    GTEST_SKIP() << "trash-list and trash-restore (Debian package trash-cli) are not installed";
  const ScopedVariable data_home("XDG_DATA_HOME", dir / "data");
  const std::string old = File("old report.txt", kOld, "recycled");

  RunAction(TKeepFileAction::afRecycleBin);
  ASSERT_FALSE(Exists(old));

  const auto listing = RunProgram({"trash-list"});
  ASSERT_TRUE(listing);
  EXPECT_NE(listing->find("2024-05-20 12:00:00 " + old), std::string::npos) << *listing;
  ASSERT_TRUE(RunProgram({"trash-restore", work}, "0\n"));
  EXPECT_EQ(dir.ReadFile("work/old report.txt"), "recycled");
}

}  // namespace
}  // namespace bramble::testing
