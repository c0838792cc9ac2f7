/*
 * Drives the real desktop main window, TForm1, through the fixture's OpenForm and CloseForm,
 * checking that a job list written before opening reaches both the keep-file items and the grid.
 * Most tests trigger QActions by name and then read back two things: the state of the selected job
 * and the check marks on the actions. Job items from KeepFiles()->Items() are held by reference
 * across triggers, so the tests expect the window to change those same items in place. A few tests
 * run a job for real, wait for its results on disk, or close the window and read the list and
 * settings files it wrote.
 */
#include <QAbstractItemModel>
#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QSystemTrayIcon>
#include <QLabel>
#include <QStackedWidget>
#include <QToolButton>
#include <fcntl.h>
#include <algorithm>
#include <sys/stat.h>

#include "core/logs/logger.h"
#include "desktop/keep_file_string_grid.h"
#include "desktop/last_keep_actions_view.h"
#include "main_form_fixture.h"

namespace bramble::testing {
namespace {

// Adds two helpers over MainFormFixture: one writes a two-job list, and one reads a grid row's
// folder text without depending on column order.
class MainFormTest : public MainFormFixture {
 protected:
  // Two jobs in the list file, on folders of the temporary folder.
  void WriteTwoJobs() {
    // Each job goes from its own work folder to its own archive folder inside the temporary
    // folder. The folder names differ only by the trailing digit, so the rows can be told apart
    // later.
    auto first = MoveJob(dir / "work1", dir / "archive1");
    auto second = MoveJob(dir / "work2", dir / "archive2");
    // WriteJobList takes raw pointers, so first and second must still be in scope during this
    // call, which they are.
    WriteJobList({first.get(), second.get()});
  }

  // Scans every column of the row and returns the first cell that contains "work", which is the
  // folder text for jobs written by these tests. If no cell matches it returns an empty string,
  // and an endsWith check on that string then fails.
  QString GridText(int row) const {
    const QAbstractItemModel* model = form->Grid()->model();
    for (int column = 0; column < model->columnCount(); ++column) {
      const QString text = model->index(row, column).data().toString();
      if (text.contains("work")) return text;
    }
    return {};
  }
};

// Two written jobs must become two items and two grid rows in the written order, with row 0
// selected. A backup copy of the list must also appear in the program folder.
TEST_F(MainFormTest, ShowsTheWrittenJobListAndKeepsABackupOfIt) {
  WriteTwoJobs();
  TForm1& window = OpenForm();
  EXPECT_EQ(window.windowTitle(), "Bramble Sweeper - Action Editor");
  ASSERT_EQ(window.KeepFiles()->Items().Count(), 2);
  ASSERT_EQ(window.Grid()->model()->rowCount(), 2);
  EXPECT_TRUE(GridText(0).endsWith("work1")) << GridText(0).toStdString();
  EXPECT_TRUE(GridText(1).endsWith("work2")) << GridText(1).toStdString();
  EXPECT_EQ(window.SelectedRow(), 0);
  // prog is the fixture's program folder. The backup is expected only when a list was written; the
  // next test checks the empty case.
  EXPECT_TRUE(QFile::exists(QString::fromStdString(prog + "default_backup.bsw")));
  EXPECT_EQ(window.findChild<QLabel*>("VersionLabel")->text(), "ver. 2.14 beta 2");
}

// Opening with no job list written must not create the backup file.
TEST_F(MainFormTest, AnEmptyListLeavesNoBackup) {
  OpenForm();
  EXPECT_FALSE(QFile::exists(QString::fromStdString(prog + "default_backup.bsw")));
}

// Each name in the action table must resolve through Action(name). A missing name gives null here,
// and the failure message names it.
TEST_F(MainFormTest, EveryActionOfTheTableExistsByName) {
  TForm1& window = OpenForm();
  for (const char* name :
       {"ActionItemAdd", "ActionCopyForNewTask", "ActionItemDelete", "ActionProperties", "ActionStarted",
        "ActionStopped", "ActionStartStopJob", "ActionEnableDisableJob", "ActionDisabled", "ActionStartAll",
        "ActionStopAll", "ActionDisableAll", "ActionDateCreation", "ActionDateLastAccess", "ActionDateLastWrite",
        "ActionSetZiping", "ActionSetReadOnly", "ActionSetSubFolders", "ActionSetDeleteEmptyFolders",
        "ActionSetKeepSubfoldersStructure", "ActionSetPurgeIfAllOld", "ActionTouchSourceFiles",
        "ActionTouchDestFiles", "ActionShowDetailed", "ActionViewKeepList", "ActionViewProgramLogs",
        "ActionViewSettings", "ActionViewStatistics", "ActionViewSchedule", "ActionViewLogKeepList",
        "ActionListNew", "ActionListLoad", "ActionListSave", "ActionServiceStart", "ActionServiceStop",
        "ActionExit", "ActionExitAndStop", "ActionShowEditor", "ActionHelpCheckForUpdate"}) {
    EXPECT_NE(window.Action(name), nullptr) << name;
  }
}

// Only the action of the current view is disabled, so the button already pressed cannot be pressed
// again.
TEST_F(MainFormTest, ViewButtonsSwitchPagesAndThePressedOneIsDisabled) {
  TForm1& window = OpenForm();
  const char* names[] = {"ActionViewKeepList", "ActionViewProgramLogs", "ActionViewSettings",
                         "ActionViewStatistics", "ActionViewSchedule"};
  // The loop walks the views from last to first, so the first trigger is on the last view rather
  // than view 0. The names array must list the views in TForm1's index order, and kViewCount must
  // not exceed its five entries.
  for (int v = TForm1::kViewCount - 1; v >= 0; --v) {
    window.Action(names[v])->trigger();
    EXPECT_EQ(window.CurrentView(), v);
    for (int other = 0; other < TForm1::kViewCount; ++other) {
      EXPECT_EQ(window.Action(names[other])->isEnabled(), other != v) << names[other];
    }
  }
}

// Row 1 is selected, so every change must land on the second job. The first job serves as the
// control that must stay unchanged.
TEST_F(MainFormTest, OptionActionsInvertTheSelectedJobAndShowItAsCheckMarks) {
  WriteTwoJobs();
  TForm1& window = OpenForm();
  window.Grid()->SelectRow(1);
  TKeepFileItem& job = window.KeepFiles()->Items()[1];
  const TKeepFileItem& other = window.KeepFiles()->Items()[0];
  // Pairs an action name with the getter of the job flag that action inverts; the getter is called
  // through a member pointer.
  struct Case {
    const char* action;
    bool (TKeepFileItem::*flag)() const;
  };
  const Case cases[] = {
      {"ActionSetZiping", &TKeepFileItem::Ziping},
      {"ActionSetReadOnly", &TKeepFileItem::IgnoreReadOnly},
      {"ActionSetSubFolders", &TKeepFileItem::IncludeSubFolders},
      {"ActionSetDeleteEmptyFolders", &TKeepFileItem::DeleteEmptyFolders},
      {"ActionSetKeepSubfoldersStructure", &TKeepFileItem::KeepSubfoldersStructure},
      {"ActionSetPurgeIfAllOld", &TKeepFileItem::PurgeIfAllOld},
      {"ActionTouchSourceFiles", &TKeepFileItem::TouchSourceFiles},
      {"ActionTouchDestFiles", &TKeepFileItem::TouchDestFiles},
      {"ActionEnableDisableJob", &TKeepFileItem::Enabled},
  };
  // Each case runs these steps: the mark mirrors the job; one trigger inverts both the job flag
  // and the mark; the other job stays as it was; and a second trigger puts the flag back. That
  // last step means every case starts from the written state.
  for (const Case& c : cases) {
    const bool before = (job.*c.flag)();
    const bool other_before = (other.*c.flag)();
    EXPECT_EQ(window.Action(c.action)->isChecked(), before) << c.action;
    window.Action(c.action)->trigger();
    EXPECT_EQ((job.*c.flag)(), !before) << c.action;
    EXPECT_EQ(window.Action(c.action)->isChecked(), !before) << c.action;
    EXPECT_EQ((other.*c.flag)(), other_before) << c.action << " changed another job";
    // The marks follow the selection.
    window.Grid()->SelectRow(0);
    EXPECT_EQ(window.Action(c.action)->isChecked(), other_before) << c.action;
    // Row 1 is selected again before the second trigger, so the trigger restores the job instead
    // of changing row 0.
    window.Grid()->SelectRow(1);
    window.Action(c.action)->trigger();
    EXPECT_EQ((job.*c.flag)(), before) << c.action;
  }
}

// Both actions that hold or free a job raise its event with the sentence naming the job's folder.
TEST_F(MainFormTest, HoldingOrFreeingAJobRaisesItsEventWithTheSentence) {
  WriteTwoJobs();
  TForm1& window = OpenForm();
  TKeepFileItem& job = window.KeepFiles()->Items()[0];
  const std::string folder = job.StartFolder();
  // Each action is triggered twice from an enabled job, so exactly two events are expected in
  // order: first disabled, then enabled.
  for (const char* action : {"ActionEnableDisableJob", "ActionDisabled"}) {
    // The job is reset to enabled so each action starts from the same state, whatever ran before.
    job.SetEnabled(true);
    TLogger::SetTracingEnabled(true);
    // Lines already pending before the triggers are counted so they can be dropped afterwards. The
    // min keeps the erase within range if fewer lines come back.
    const std::size_t earlier = TLogger::getInstance().PendingLines().size();
    window.Action(action)->trigger();
    window.Action(action)->trigger();
    auto lines = TLogger::getInstance().PendingLines();
    TLogger::SetTracingEnabled(false);
    lines.erase(lines.begin(),
                lines.begin() + static_cast<std::ptrdiff_t>(std::min(earlier, lines.size())));
    std::vector<std::string> raised;
    for (const std::string& line : lines) {
      // Only lines that contain the event marker and end in ".)" are kept, and each is cut to
      // start at the marker. Any prefix the logger adds before the marker therefore does not
      // affect the comparison.
      const auto at = line.find("*** NotifyEvent(");
      if (at != line.npos && line.ends_with(".)")) raised.push_back(line.substr(at));
    }
    EXPECT_EQ(raised, (std::vector<std::string>{
                          "*** NotifyEvent(515, The Task " + folder + " was disabled.)",
                          "*** NotifyEvent(516, The Task " + folder + " was enabled.)"}))
        << action;
  }
}

// Both touch settings start at something other than last access time. Turning touching on through
// the actions is expected to move both to last access time.
TEST_F(MainFormTest, TouchTurnedOnTouchesTheLastAccessTime) {
  WriteTwoJobs();
  TForm1& window = OpenForm();
  TKeepFileItem& job = window.KeepFiles()->Items()[0];
  job.SetTouchSourceTimes(kTouchCreationTime);
  job.SetTouchDestTimes(kTouchLastWriteTime);
  window.Action("ActionTouchSourceFiles")->trigger();
  window.Action("ActionTouchDestFiles")->trigger();
  EXPECT_EQ(job.TouchSourceTimes(), kTouchLastAccessTime);
  EXPECT_EQ(job.TouchDestTimes(), kTouchLastAccessTime);
}

TEST_F(MainFormTest, DateActionsSetTheFileDateAndCheckOnlyIt) {
  WriteTwoJobs();
  TForm1& window = OpenForm();
  TKeepFileItem& job = window.KeepFiles()->Items()[0];
  const std::pair<const char*, TFileTimeType> cases[] = {
      {"ActionDateCreation", TFileTimeType::ftCreationTime},
      {"ActionDateLastAccess", TFileTimeType::ftLastAccessTime},
      {"ActionDateLastWrite", TFileTimeType::ftLastWriteTime},
  };
  // The three date actions behave as a group. After each trigger, the job's file date is that
  // action's date, and only that action's mark is checked.
  for (const auto& [name, date] : cases) {
    window.Action(name)->trigger();
    EXPECT_EQ(job.FileDate(), date) << name;
    for (const auto& [other, unused] : cases) {
      EXPECT_EQ(window.Action(other)->isChecked(), std::string(other) == name) << name << " " << other;
    }
  }
}

// Only the first job is enabled before opening. DisableAll inverts each job rather than disabling
// them all, so the first ends up off and the second on.
TEST_F(MainFormTest, DisableAllInvertsEveryJob) {
  auto first = MoveJob(dir / "work1", dir / "archive1");
  first->SetEnabled(true);
  auto second = MoveJob(dir / "work2", dir / "archive2");
  WriteJobList({first.get(), second.get()});
  TForm1& window = OpenForm();
  window.Action("ActionDisableAll")->trigger();
  EXPECT_FALSE(window.KeepFiles()->Items()[0].Enabled());
  EXPECT_TRUE(window.KeepFiles()->Items()[1].Enabled());
}

// Trace: deleting row 2 of three moves the selection to the new last row, 1. Deleting row 0 of the
// remaining two keeps the selection at 0, now on workB. Deleting the last job leaves -1 and
// disables the delete action.
TEST_F(MainFormTest, DeletingTheLastRowMovesTheSelectionUpAndAMiddleRowKeepsIt) {
  auto a = MoveJob(dir / "workA", dir / "archive");
  auto b = MoveJob(dir / "workB", dir / "archive");
  auto c = MoveJob(dir / "workC", dir / "archive");
  WriteJobList({a.get(), b.get(), c.get()});
  TForm1& window = OpenForm();
  window.Grid()->SelectRow(2);
  window.Action("ActionItemDelete")->trigger();
  ASSERT_EQ(window.KeepFiles()->Items().Count(), 2);
  EXPECT_EQ(window.SelectedRow(), 1);
  window.Grid()->SelectRow(0);
  window.Action("ActionItemDelete")->trigger();
  ASSERT_EQ(window.KeepFiles()->Items().Count(), 1);
  EXPECT_EQ(window.SelectedRow(), 0);
  EXPECT_EQ(window.KeepFiles()->Items()[0].StartFolder(), dir / "workB");
  window.Action("ActionItemDelete")->trigger();
  EXPECT_EQ(window.KeepFiles()->Items().Count(), 0);
  EXPECT_EQ(window.SelectedRow(), -1);
  EXPECT_FALSE(window.Action("ActionItemDelete")->isEnabled());
}

// edit_job sets what the editor returns. Cancel must add nothing, while OK must pass is_new as
// true, add the edited job and select it.
TEST_F(MainFormTest, ANewJobIsAddedOnlyWhenTheEditorAccepts) {
  TForm1& window = OpenForm();
  edit_job = [](TKeepFileItem&, bool) { return TEditResult::kCancel; };
  window.Action("ActionItemAdd")->trigger();
  EXPECT_EQ(window.KeepFiles()->Items().Count(), 0);
  bool was_new = false;
  edit_job = [&](TKeepFileItem& job, bool is_new) {
    was_new = is_new;
    job.SetStartFolder(dir / "newwork");
    job.SetKeepDate(30);
    return TEditResult::kOk;
  };
  window.Action("ActionItemAdd")->trigger();
  EXPECT_TRUE(was_new);
  ASSERT_EQ(window.KeepFiles()->Items().Count(), 1);
  EXPECT_EQ(window.KeepFiles()->Items()[0].StartFolder(), dir / "newwork");
  EXPECT_EQ(window.KeepFiles()->Items()[0].KeepDate(), 30);
  EXPECT_EQ(window.SelectedRow(), 0);

  // The duplicate starts from the selected job.
  std::int32_t template_keep = 0;
  // Before any change, the copy's editor sees the selected job's keep date of 30, and the added
  // copy keeps that value.
  edit_job = [&](TKeepFileItem& job, bool) {
    template_keep = job.KeepDate();
    job.SetStartFolder(dir / "copywork");
    return TEditResult::kOk;
  };
  window.Action("ActionCopyForNewTask")->trigger();
  EXPECT_EQ(template_keep, 30);
  ASSERT_EQ(window.KeepFiles()->Items().Count(), 2);
  EXPECT_EQ(window.KeepFiles()->Items()[1].KeepDate(), 30);
}

// The enabled flag around the editor: held while it is open, then as the rules say.
TEST_F(MainFormTest, EditingRestoresTheEnabledStateExceptScanNowFromADoubleClick) {
  struct Case {
    const char* what;
    bool double_click;
    TEditResult result;
    bool enabled_after;
  };
  // Each case disables the job, opens the editor from the menu or from a grid double-click, and
  // states the enabled flag expected afterwards. Only Scan Now from a double-click leaves the job
  // enabled.
  const Case cases[] = {
      {"menu, OK", false, TEditResult::kOk, false},
      {"menu, Scan Now", false, TEditResult::kScanNow, false},
      {"double-click, Cancel", true, TEditResult::kCancel, false},
      {"double-click, Scan Now", true, TEditResult::kScanNow, true},
  };
  WriteTwoJobs();
  TForm1& window = OpenForm();
  TKeepFileItem& job = window.KeepFiles()->Items()[0];
  for (const Case& c : cases) {
    job.SetEnabled(false);
    bool enabled_while_open = true;
    edit_job = [&](TKeepFileItem& edited, bool is_new) {
      EXPECT_FALSE(is_new);
      EXPECT_EQ(&edited, &job);
      enabled_while_open = edited.Enabled();
      edited.SetKeepDate(7);
      return c.result;
    };
    window.Grid()->SelectRow(0);
    if (c.double_click) {
      // EditRequested is emitted directly, in place of a double-click on row 0.
      emit window.Grid()->EditRequested(0);
    } else {
      window.Action("ActionProperties")->trigger();
    }
    EXPECT_FALSE(enabled_while_open) << c.what;
    EXPECT_EQ(job.Enabled(), c.enabled_after) << c.what;
    EXPECT_EQ(job.KeepDate(), 7) << c.what;
    // Waits for any worker the edit started, so the next case begins with the job idle.
    job.StopAndWaitForWorker();
  }
}

// One file is aged ten days and the other is left new. Running the job must archive only the old
// file, set a log file name, and add at least two last-action rows that name old.txt.
TEST_F(MainFormTest, AJobRunFromTheWindowWritesItsLogAndTheLastActionsShowIt) {
  dir.WriteFile("work1/keep.txt", "new");
  const std::string old_file = dir.WriteFile("work1/old.txt", "old content");
  // 10 * 24 * 3600 seconds is ten days. Both the access time and the modification time of old.txt
  // are set to that moment.
  const time_t stamp = ::time(nullptr) - 10 * 24 * 3600;
  const struct timespec times[2] = {{stamp, 0}, {stamp, 0}};
  ::utimensat(AT_FDCWD, old_file.c_str(), times, 0);
  auto job = MoveJob(dir / "work1", dir / "archive1");
  job->SetEnabled(true);
  WriteJobList({job.get()});
  TForm1& window = OpenForm();
  EXPECT_EQ(window.LastActions()->rowCount(), 0);
  window.Grid()->SelectRow(0);
  window.Action("ActionStarted")->trigger();
  // The run is asynchronous, so the archived file, the job stopping and the log rows are each
  // awaited in turn.
  ASSERT_TRUE(WaitFor([&] { return QFile::exists(QString::fromStdString(dir / "archive1/old.txt")); }));
  ASSERT_TRUE(WaitFor([&] { return !window.KeepFiles()->Items()[0].Started(); }));
  EXPECT_FALSE(window.KeepFiles()->Items()[0].GetLogFileName().empty());
  ASSERT_TRUE(WaitFor([&] { return window.LastActions()->rowCount() >= 2; }));
  bool names_the_file = false;
  // Any cell in any row may name the file, so every cell is searched and empty cells are skipped.
  for (int row = 0; row < window.LastActions()->rowCount(); ++row) {
    for (int column = 0; column < window.LastActions()->columnCount(); ++column) {
      const QTableWidgetItem* item = window.LastActions()->item(row, column);
      names_the_file = names_the_file || (item && item->text().contains("old.txt"));
    }
  }
  EXPECT_TRUE(names_the_file);
  EXPECT_TRUE(QFile::exists(QString::fromStdString(dir / "work1/keep.txt")));
}

// Zipping is turned on for the first job only and the detailed view is flipped, then the window
// closes. The written list and the settings file must both hold these changes.
TEST_F(MainFormTest, ClosingWritesTheJobListAndTheSettings) {
  WriteTwoJobs();
  TForm1& window = OpenForm();
  window.Grid()->SelectRow(0);
  window.Action("ActionSetZiping")->trigger();
  // setChecked(false) gives a known starting point. The state after trigger is read back rather
  // than assumed, because triggering a checkable action inverts it.
  window.Action("ActionShowDetailed")->setChecked(false);
  window.Action("ActionShowDetailed")->trigger();
  const bool detailed = window.Action("ActionShowDetailed")->isChecked();
  CloseForm();
  const auto jobs = ReadJobList();
  ASSERT_EQ(jobs.size(), 2u);
  EXPECT_TRUE(jobs[0]->Ziping());
  EXPECT_FALSE(jobs[1]->Ziping());
  // Reads the settings back for the desktop program kind from the fixture's settings path, as the
  // current effective user.
  EXPECT_EQ(LoadSettings(ProgramKind::kDesktop, SettingsLocation{settings_path, ::geteuid()}, prog)
                .settings.ShowDetailedKeepList,
            detailed);
}

// After ListNew and closing, the saved list must name no folders.
TEST_F(MainFormTest, ListNewStopsAndClearsEveryJob) {
  WriteTwoJobs();
  TForm1& window = OpenForm();
  window.Action("ActionListNew")->trigger();
  EXPECT_EQ(window.KeepFiles()->Items().Count(), 0);
  EXPECT_EQ(window.SelectedRow(), -1);
  CloseForm();
  EXPECT_TRUE(ListedFolders().empty());
}

TEST_F(MainFormTest, WithoutATrayMinimizingOnlyMinimizesAndBringToFrontRestores) {
  // The test relies on the session having no system tray; the assertion stops the test rather than
  // exercise the tray path.
  ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable());
  TForm1& window = OpenForm();
  window.show();
  window.showMinimized();
  // Minimizing can finish later, so the test waits up to five seconds and then delivers any
  // pending events before checking visibility.
  WaitFor([&] { return window.isMinimized(); }, std::chrono::seconds(5));
  QCoreApplication::processEvents();
  EXPECT_TRUE(window.isVisible());
  window.BringToFront();
  EXPECT_TRUE(window.isVisible());
  EXPECT_FALSE(window.isMinimized());
}

}  // namespace
}  // namespace bramble::testing
