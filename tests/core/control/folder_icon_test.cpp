// The job manager's folder marks on real folders: which icon and tooltip a folder gets, when marks
// come and go, and that files of the same names which this system did not write stay untouched.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/control/event_loop.h"
#include "core/control/keep_files.h"
#include "core/control/process_main_loop.h"
#include "support/file_checks.h"
#include "support/temp_dir.h"

namespace bramble {
namespace {

using namespace std::chrono_literals;
using testing::Exists;
using testing::ListNames;
using testing::LStat;
using testing::ModeOf;

// Each fake program icon holds its own text, so a test can tell which of the six was copied. For
// example, a delete job's folder must hold IconBytes(3) under BrambleSweeper3.ico.
std::string IconBytes(int number) {
  return "icon " + std::to_string(number) + " of the program folder";
}

// Builds the exact desktop.ini text the manager is expected to write: CRLF line ends, and an
// IconFile that names the icon copy inside the marked folder, not the program folder. The tooltip
// gets the "Bramble Sweeper - " prefix. With an empty tip the last line ends right after "- ".
std::string Settings(const std::string& folder, int icon, const std::string& tip) {
  return "[.ShellClassInfo]\r\nConfirmFileOp=0\r\nIconFile=" + folder + "/BrambleSweeper" +
         std::to_string(icon) + ".ico\r\nIconIndex=0\r\nInfoTip=Bramble Sweeper - " + tip + "\r\n";
}

// Each test starts with six program icons in a temp folder, a manager whose program folder points
// at them, and folder icon changing switched on. Tests that need it otherwise switch it off
// themselves.
class FolderIconTest : public ::testing::Test {
 protected:
  FolderIconTest() {
    // The loop is installed before the manager is made. The destructor undoes both in the reverse
    // order: the manager first, then the loop.
    SetMainLoop(&loop);
    for (int number = 1; number <= 6; ++number)
      dir.WriteFile("program/BrambleSweeper" + std::to_string(number) + ".ico", IconBytes(number));
    manager = std::make_unique<TKeepFiles>(loop);
    manager->SetProgramFolder(dir / "program/");
    manager->SetChangeKeepFolderIcon(true);
  }
  ~FolderIconTest() override {
    manager.reset();
    SetMainLoop(nullptr);
  }

  TKeepFileItem& AddJob(const std::string& folder, TKeepFileAction action,
                        const std::string& description) {
    // Add() returns the new item's index, which is used to fetch the item. Only the fields that
    // marking depends on are set: folder, action, and the description that becomes the tooltip.
    TKeepFileItem& job = manager->Items()[manager->Items().Add()];
    job.SetStartFolder(dir / folder);
    job.SetDoIt(action);
    job.Description = description;
    return job;
  }

  // Our own mark as an earlier run left it: settings file and icon `icon`, read-only.
  void PlaceOwnMark(const std::string& folder, int icon) {
    const std::string icon_name = folder + "/BrambleSweeper" + std::to_string(icon) + ".ico";
    // The tooltip "earlier job" matches no job's description, so a test can see whether the
    // manager rewrote the file.
    dir.WriteFile(folder + "/desktop.ini", Settings(dir / folder, icon, "earlier job"));
    dir.WriteFile(icon_name, IconBytes(icon));
    ::chmod((dir / folder + "/desktop.ini").c_str(), 0444);
    ::chmod((dir / icon_name).c_str(), 0444);
  }

  void RunToEnd(TKeepFileItem& job) {
    // ASSERT inside a void helper returns only from the helper; the calling test still runs its
    // later checks after a timeout.
    ASSERT_TRUE(loop.ServeUntil([&] { return !job.Started() && job.Thread() == nullptr; }, 20s));
  }

  // Members are destroyed in reverse order, so the temp folder outlives the loop and the manager.
  testing::TempDir dir;
  EventLoop loop;
  std::unique_ptr<TKeepFiles> manager;
};

TEST_F(FolderIconTest, AStartMarksTheFolderWithTheIconOfItsActionReadOnly) {
  TKeepFileItem& job = AddJob("work", TKeepFileAction::afDelete, "Old logs");
  job.Start();
  RunToEnd(job);  // the run itself leaves the marks alone
  // Exactly the two mark files: no icon of another number was copied and nothing else was left.
  EXPECT_EQ(ListNames(dir / "work"),
            (std::vector<std::string>{"BrambleSweeper3.ico", "desktop.ini"}));
  EXPECT_EQ(dir.ReadFile("work/desktop.ini"), Settings(dir / "work", 3, "Old logs"));
  EXPECT_EQ(dir.ReadFile("work/BrambleSweeper3.ico"), IconBytes(3));
  // Masking with 0222 keeps the owner, group and other write bits; 0 means nobody may write the
  // file.
  EXPECT_EQ(ModeOf(dir / "work/desktop.ini") & 0222, 0u);
  EXPECT_EQ(ModeOf(dir / "work/BrambleSweeper3.ico") & 0222, 0u);
}

// afReport has no row here because a report job alone gets no mark (see
// AReportJobAloneOnlyMakesItsMissingFolder). Each row uses its own folder, so marks from different
// rows never mix.
TEST_F(FolderIconTest, EachActionHasItsIcon) {
  const struct {
    TKeepFileAction action;
    int icon;
  } cases[] = {{TKeepFileAction::afMove, 1},
               {TKeepFileAction::afCopy, 2},
               {TKeepFileAction::afDelete, 3},
               {TKeepFileAction::afRecycleBin, 4},
               {TKeepFileAction::afMakeArchive, 5}};
  for (const auto& c : cases) {
    const std::string folder = "work" + std::to_string(c.icon);
    // UpdateFolderIcon with true marks the folder directly, without starting the job.
    manager->UpdateFolderIcon(AddJob(folder, c.action, "job"), true);
    EXPECT_EQ(dir.ReadFile(folder + "/desktop.ini"), Settings(dir / folder, c.icon, "job"));
    EXPECT_EQ(dir.ReadFile(folder + "/BrambleSweeper" + std::to_string(c.icon) + ".ico"),
              IconBytes(c.icon));
  }
}

TEST_F(FolderIconTest, ASharedFolderShowsIconSixAndEveryJobInTheTooltip) {
  TKeepFileItem& first = AddJob("shared", TKeepFileAction::afMove, "A");
  AddJob("elsewhere", TKeepFileAction::afCopy, "not here");
  AddJob("shared", TKeepFileAction::afCopy, "B");
  // The earlier mark is read-only and carries icon 1, yet the manager has to replace it.
  PlaceOwnMark("shared", 1);  // from when the first job was alone there
  // Updating one job is enough to remark the whole folder. Both jobs on "shared" enter the
  // tooltip, joined by " | " in list order, while the job on "elsewhere" does not.
  manager->UpdateFolderIcon(first, true);
  // Icon 1 from the earlier mark is gone, so only icon 6 and the settings remain.
  EXPECT_EQ(ListNames(dir / "shared"),
            (std::vector<std::string>{"BrambleSweeper6.ico", "desktop.ini"}));
  EXPECT_EQ(dir.ReadFile("shared/desktop.ini"), Settings(dir / "shared", 6, "A | B"));
}

TEST_F(FolderIconTest, AReportJobAloneOnlyMakesItsMissingFolder) {
  TKeepFileItem& report = AddJob("missing/report", TKeepFileAction::afReport, "count");
  manager->UpdateFolderIcon(report, true);
  // Nothing is written into the report job's folder.
  EXPECT_TRUE(ListNames(dir / "missing/report").empty());

  PlaceOwnMark("marked", 2);
  TKeepFileItem& marked = AddJob("marked", TKeepFileAction::afReport, "count");
  manager->UpdateFolderIcon(marked, true);
  // The mark comes from an earlier run. Neither marking nor, with the switch off, unmarking for a
  // report job removes it.
  manager->SetChangeKeepFolderIcon(false);
  manager->UpdateFolderIcon(marked, false);
  EXPECT_EQ(ListNames(dir / "marked"),
            (std::vector<std::string>{"BrambleSweeper2.ico", "desktop.ini"}));
}

// With the switch off, starting a job removes every mark file this system wrote, including an icon
// 6 left from a shared folder, while keep.txt stays.
TEST_F(FolderIconTest, WithTheSwitchOffAStartTakesEveryOwnMarkAway) {
  PlaceOwnMark("work", 1);
  dir.WriteFile("work/BrambleSweeper6.ico", IconBytes(6));  // left when two jobs shared it
  dir.WriteFile("work/keep.txt", "a file of the user");
  manager->SetChangeKeepFolderIcon(false);
  TKeepFileItem& job = AddJob("work", TKeepFileAction::afCopy, "copy");
  // The destination and keep date give the copy job what it needs to run. keep.txt surviving shows
  // the removal is limited to the mark names.
  job.SetDestination(dir / "copies");
  job.SetKeepDate(3650);
  job.Start();
  RunToEnd(job);
  EXPECT_EQ(ListNames(dir / "work"), std::vector<std::string>{"keep.txt"});
}

TEST_F(FolderIconTest, WithoutAProgramFolderNothingIsMarkedOrUnmarked) {
  // An empty program folder disables both directions: an existing mark is not removed and a
  // missing folder gets nothing.
  manager->SetProgramFolder("");
  PlaceOwnMark("marked", 1);
  TKeepFileItem& marked = AddJob("marked", TKeepFileAction::afMove, "m");
  TKeepFileItem& missing = AddJob("missing", TKeepFileAction::afMove, "m");
  manager->UpdateFolderIcon(marked, false);
  manager->UpdateFolderIcon(missing, true);
  EXPECT_EQ(ListNames(dir / "marked"),
            (std::vector<std::string>{"BrambleSweeper1.ico", "desktop.ini"}));
  EXPECT_TRUE(ListNames(dir / "missing").empty());
}

TEST_F(FolderIconTest, DeletingAJobUnmarksItsFolder) {
  // Without a description the tooltip is the bare start, which must still read as ours.
  TKeepFileItem& job = AddJob("work", TKeepFileAction::afMove, "");
  manager->UpdateFolderIcon(job, true);
  // ASSERT stops here if the bare tooltip was not written, so the deletion check only runs on a
  // marked folder.
  ASSERT_EQ(dir.ReadFile("work/desktop.ini"), Settings(dir / "work", 1, ""));
  // Deleting the item takes its mark away with it, leaving the folder empty.
  manager->Items().Delete(0);
  EXPECT_TRUE(ListNames(dir / "work").empty());
}

TEST_F(FolderIconTest, LoadingAListUnmarksTheOldFoldersAndMarksTheNewOnes) {
  const std::string list = dir / "KeepFile.dat";
  {
    // A separate manager writes the list. Its scope ends before the load, so only the fixture's
    // manager touches the folders afterwards.
    TKeepFiles other(loop);
    TKeepFileItem& job = other.Items()[other.Items().Add()];
    job.SetStartFolder(dir / "new");
    job.SetDoIt(TKeepFileAction::afCopy);
    job.Description = "loaded";
    ASSERT_TRUE(other.SaveToFile(list));
  }
  manager->UpdateFolderIcon(AddJob("old", TKeepFileAction::afMove, "m"), true);
  ASSERT_TRUE(Exists(dir / "old/desktop.ini"));

  // Loading replaces the jobs. The old job's folder loses its mark, and the loaded copy job's
  // folder is marked with icon 2 and its description.
  ASSERT_TRUE(manager->LoadFromFile(list));
  EXPECT_TRUE(ListNames(dir / "old").empty());
  EXPECT_EQ(dir.ReadFile("new/desktop.ini"), Settings(dir / "new", 2, "loaded"));
}

TEST_F(FolderIconTest, TheMarkFilesBelongToTheFoldersOwner) {
  // Changing a file's owner needs root, so the test is skipped for other users.
  if (::geteuid() != 0) GTEST_SKIP() << "giving files away needs root";
  ASSERT_EQ(::mkdir((dir / "users").c_str(), 0755), 0);
  // The folder is given to uid and gid 65534 before marking, so the mark files must take the
  // folder's owner and not the process's.
  ASSERT_EQ(::chown((dir / "users").c_str(), 65534, 65534), 0);
  manager->UpdateFolderIcon(AddJob("users", TKeepFileAction::afMove, "m"), true);
  for (const char* name : {"users/desktop.ini", "users/BrambleSweeper1.ico"}) {
    // LStat reports the entry itself, so a link would show its own owner, not its target's.
    EXPECT_EQ(LStat(dir / name).st_uid, 65534u) << name;
    EXPECT_EQ(LStat(dir / name).st_gid, 65534u) << name;
  }
}

// Whatever stands under the marks' names without having been written by this system stays as it
// is, and is never followed: the user's own settings, links planted by anyone who may write the
// folder, icons of other bytes.
TEST_F(FolderIconTest, FilesOfOthersUnderTheMarksNamesAreNeverFollowedOrDeleted) {
  // The target outside the folders holds text that reads like our own settings and is read-only,
  // so following the link would make it look like ours.
  const std::string elsewhere = dir.WriteFile("elsewhere/secret.ini", Settings(dir / "x", 1, "x"));
  ::chmod(elsewhere.c_str(), 0444);
  // Links to a file with our content and to a program icon, which anyone who may write the
  // folder could plant.
  ASSERT_EQ(::mkdir((dir / "linked").c_str(), 0755), 0);
  // The settings name in "linked" is a link to that file.
  ASSERT_EQ(::symlink(elsewhere.c_str(), (dir / "linked/desktop.ini").c_str()), 0);
  // The icon name is a link to the program's own icon 1, which has the exact bytes the manager
  // would copy.
  ASSERT_EQ(::symlink((dir / "program/BrambleSweeper1.ico").c_str(),
                      (dir / "linked/BrambleSweeper1.ico").c_str()),
            0);
  // The user's own settings and an icon of other bytes.
  const std::string user_settings = "[.ShellClassInfo]\r\nInfoTip=My photos\r\n";
  dir.WriteFile("own/desktop.ini", user_settings);
  dir.WriteFile("own/BrambleSweeper1.ico", "an icon of the user");

  for (const std::string folder : {"linked", "own"}) {
    SCOPED_TRACE(folder);
    // The inode of each entry itself, via LStat, is recorded. After marking and unmarking, equal
    // inodes show that neither entry was replaced or deleted.
    const ino_t settings = LStat(dir / folder + "/desktop.ini").st_ino;
    const ino_t icon = LStat(dir / folder + "/BrambleSweeper1.ico").st_ino;
    TKeepFileItem& job = AddJob(folder, TKeepFileAction::afMove, "m");
    // Both directions run on the same folder: marking must not overwrite the entries, and
    // unmarking must not remove them.
    for (const bool create : {true, false}) {
      manager->UpdateFolderIcon(job, create);
      EXPECT_EQ(ListNames(dir / folder),
                (std::vector<std::string>{"BrambleSweeper1.ico", "desktop.ini"}));
      EXPECT_EQ(LStat(dir / folder + "/desktop.ini").st_ino, settings);
      EXPECT_EQ(LStat(dir / folder + "/BrambleSweeper1.ico").st_ino, icon);
    }
  }
  EXPECT_EQ(dir.ReadFile("own/desktop.ini"), user_settings);
  EXPECT_EQ(dir.ReadFile("own/BrambleSweeper1.ico"), "an icon of the user");
  // The link target keeps mode 0444, so no chmod went through the link.
  EXPECT_EQ(ModeOf(elsewhere), 0444u);
  EXPECT_EQ(dir.ReadFile("elsewhere/secret.ini"), Settings(dir / "x", 1, "x"));
  // The program's icon keeps its owner write bit, so no read-only chmod reached it through the
  // icon link.
  EXPECT_EQ(ModeOf(dir / "program/BrambleSweeper1.ico") & 0200, 0200u);
}

// Both a single and a doubled trailing slash are dropped from the start folder. Each added job
// keeps files one day, is disabled, and gets its folder marked at once.
TEST_F(FolderIconTest, AddKeepFolderMakesADisabledOneDayJobAndMarksItsFolder) {
  const struct {
    std::string name;
    std::string folder;
  } cases[] = {
      {dir / "plain", dir / "plain"},
      {dir / "trailing/", dir / "trailing"},
      {dir / "doubled//", dir / "doubled"},
  };
  for (const auto& c : cases) {
    TKeepFileItem& job = manager->AddKeepFolder(c.name);
    EXPECT_EQ(job.StartFolder(), c.folder);
    EXPECT_EQ(job.KeepDate(), 1);
    EXPECT_FALSE(job.Enabled());
    EXPECT_TRUE(Exists(c.folder + "/desktop.ini")) << c.folder;
  }
  // AddKeepFolder returns the item it appended: after three earlier additions, that is index 3.
  const TKeepFileItem* added = &manager->AddKeepFolder(dir / "last");
  ASSERT_EQ(manager->Items().Count(), 4);
  EXPECT_EQ(added, &manager->Items()[3]);
}

// The icons installed with the programs: six distinct files, each copied for its own number.
TEST_F(FolderIconTest, TheShippedIconsMarkFolders) {
  // The shipped icons are found through this variable. Without it the test is skipped rather than
  // failed.
  const char* source = std::getenv("BRAMBLE_SOURCE_DIR");
  if (!source) GTEST_SKIP() << "BRAMBLE_SOURCE_DIR is not set (run through ctest)";
  const std::string data = std::string(source) + "/data/";
  manager->SetProgramFolder(data);
  std::set<std::string> seen;
  for (int number = 1; number <= 5; ++number) {
    const std::string folder = "work" + std::to_string(number);
    const std::string icon = "BrambleSweeper" + std::to_string(number) + ".ico";
    // Numbers 1 to 5 are cast to enum values 0 to 4, and each is expected to be the action whose
    // icon has that number.
    manager->UpdateFolderIcon(AddJob(folder, static_cast<TKeepFileAction>(number - 1), "j"), true);
    const std::string copy = dir.ReadFile(folder + "/" + icon);
    EXPECT_EQ(copy.substr(0, 4), std::string("\0\0\1\0", 4)) << icon;  // an icon resource
    seen.insert(copy);
  }
  // A second job on work1 makes the folder shared, so updating item 0 switches it to icon 6.
  AddJob("work1", TKeepFileAction::afCopy, "second");
  manager->UpdateFolderIcon(manager->Items()[0], true);
  seen.insert(dir.ReadFile("work1/BrambleSweeper6.ico"));
  // Six different contents in the set means the six shipped files are all distinct.
  EXPECT_EQ(seen.size(), 6u);
  EXPECT_EQ(ListNames(dir / "work1"),
            (std::vector<std::string>{"BrambleSweeper6.ico", "desktop.ini"}));
}

// The root stays "/" however many slashes are given, and an empty name stays empty. Every call
// still adds an item, as the count of 3 shows.
TEST(AddKeepFolder, TheRootKeepsItsSlash) {
  EventLoop loop;
  SetMainLoop(&loop);
  {
    TKeepFiles manager(loop);  // no program folder: the root is not written to
    EXPECT_EQ(manager.AddKeepFolder("/").StartFolder(), "/");
    EXPECT_EQ(manager.AddKeepFolder("///").StartFolder(), "/");
    EXPECT_EQ(manager.AddKeepFolder("").StartFolder(), "");
    EXPECT_EQ(manager.Items().Count(), 3);
  }
  SetMainLoop(nullptr);
}

}  // namespace
}  // namespace bramble
