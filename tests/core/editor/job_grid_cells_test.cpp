/*
 * Tests JobGridRowOf, which turns one keep-file job into a grid row: status, icons, column texts,
 * option icons and selection mark. It also tests the row background and the column headers. Each
 * test builds fresh jobs through their setters. The language is the one thing shared between
 * tests, and the fixture resets it to the built-in texts after each test that loads a file.
 */
#include "core/editor/job_grid_cells.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/jobs/keep_file_item.h"
#include "core/text/codec.h"
#include "core/text/language.h"
#include "support/temp_dir.h"

namespace bramble {
namespace {

// A job whose run flag a test can set, as the run control does.
class RunnableItem : public TKeepFileItem {
 public:
  using TKeepFileItem::SetStartedState;
};

using Strings = std::vector<std::string>;

// The run flag decides the status before the waiting flag, and the waiting flag before the enabled
// flag. The animation frame picks the running icon: frames 0, 1 and 2 give icons 1, 2 and 1.
TEST(JobGridCells, StatusFollowsRunThenQueueThenEnabledFlag) {
  const struct {
    const char* name;
    std::function<void(RunnableItem&)> set_up;
    int frame;
    TJobGridStatus status;
    const char* icon;
    int queue_number;
  } cases[] = {
      {"fresh job", [](RunnableItem&) {}, 0, TJobGridStatus::kEnabled, "status_enabled", 0},
      {"disabled", [](RunnableItem& j) { j.SetEnabled(false); }, 0, TJobGridStatus::kDisabled,
       "status_disabled", 0},
      {"waiting third",
       [](RunnableItem& j) {
         // With the waiting flag set, the place 3 is shown as the queue number.
         j.SetStartWaiting(true);
         j.SetNumberStartWaiting(3);
       },
       1, TJobGridStatus::kWaiting, "status_waiting", 3},
      // A job that left the queue keeps -1 as its place; the grid shows no number for it.
      {"left the queue", [](RunnableItem& j) { j.SetNumberStartWaiting(-1); }, 0,
       TJobGridStatus::kEnabled, "status_enabled", 0},
      {"running, frame 0", [](RunnableItem& j) { j.SetStartedState(true); }, 0,
       TJobGridStatus::kRunning, "status_running_1", 0},
      {"running, frame 1", [](RunnableItem& j) { j.SetStartedState(true); }, 1,
       TJobGridStatus::kRunning, "status_running_2", 0},
      {"running, frame 2 wraps", [](RunnableItem& j) { j.SetStartedState(true); }, 2,
       TJobGridStatus::kRunning, "status_running_1", 0},
  };
  for (const auto& c : cases) {
    RunnableItem job;
    c.set_up(job);
    // The second argument is false here. With true, the column read as kFolder holds the start
    // folder, as the text-columns test shows.
    const TJobGridRow row = JobGridRowOf(job, false, c.frame);
    EXPECT_EQ(row.status, c.status) << c.name;
    EXPECT_EQ(row.status_icon, c.icon) << c.name;
    EXPECT_EQ(row.queue_number, c.queue_number) << c.name;
    job.SetStartedState(false);
  }
}

// Move and copy put the destination after their word, while the other actions show only their
// word. Each action has its own icon and text colour.
TEST(JobGridCells, EachActionHasItsDestinationTextIconAndColour) {
  const struct {
    TKeepFileAction action;
    const char* text;
    const char* icon;
    TRgb color;
  } cases[] = {
      {TKeepFileAction::afMove, "Move to /srv/old", "action_move", {0, 0, 255}},
      {TKeepFileAction::afCopy, "Copy to /srv/old", "action_copy", {0, 0, 128}},
      {TKeepFileAction::afDelete, "Delete", "action_delete", {255, 0, 0}},
      {TKeepFileAction::afRecycleBin, "RecycleBin", "action_recycle_bin", {128, 0, 128}},
      {TKeepFileAction::afMakeArchive, "Archiving", "action_archive", {0, 128, 128}},
      {TKeepFileAction::afReport, "Report", "action_report", {144, 144, 144}},
  };
  for (const auto& c : cases) {
    TKeepFileItem job;
    job.SetDestination("/srv/old");
    job.SetDoIt(c.action);
    const TJobGridRow row = JobGridRowOf(job, false, 0);
    const auto name = std::string(KeepFileActionName(c.action));
    EXPECT_EQ(row.texts[static_cast<int>(TJobGridColumn::kDestination)], c.text) << name;
    EXPECT_EQ(row.action_icon, c.icon) << name;
    EXPECT_EQ(row.text_color, c.color) << name;
  }
}

// A keep date of -120 shows as "2 hours", so negative keep dates are minutes. A job with nothing
// set shows "0 years" and "Empty" for its ignore list.
TEST(JobGridCells, TextColumnsOfAJob) {
  TKeepFileItem job;
  job.SetStartFolder("/home/ann/Downloads");
  job.Description = "Old downloads";
  job.SetKeepDate(-120);
  job.SetFileMask("*.iso");
  job.AddInclude("*.iso");
  job.AddIgnore("keep.iso");
  job.AddIgnore("/home/ann/Downloads/mine/");
  job.AddEmptyFolderIgnore("/home/ann/Downloads/x");

  const TJobGridRow plain = JobGridRowOf(job, false, 0);
  const TJobGridRow detailed = JobGridRowOf(job, true, 0);
  // A job with no destination set still shows "Move to /Backup_Old_Files", so that is the default
  // action and destination. The Date and Settings columns hold no text. This job has one include,
  // two ignore entries and one empty-folder ignore, and the last column shows the counts 1, 2 and
  // 1.
  EXPECT_EQ(plain.texts, (std::array<std::string, kJobGridColumnCount>{
                             "", "Old downloads", "2 hours", "", "",
                             "Move to /Backup_Old_Files", "*.iso",
                             "1 files & 2 files & 1 empty folders"}));
  EXPECT_EQ(detailed.texts[static_cast<int>(TJobGridColumn::kFolder)], "/home/ann/Downloads");

  TKeepFileItem bare;
  EXPECT_EQ(JobGridRowOf(bare, false, 0).texts[static_cast<int>(TJobGridColumn::kIgnoreList)],
            "Empty");
  EXPECT_EQ(JobGridRowOf(bare, false, 0).texts[static_cast<int>(TJobGridColumn::kKeep)],
            "0 years");
}

// Each single time stamp names its own icon. ftAnyFileTime gives no icon.
TEST(JobGridCells, DateIconNamesTheJudgedTimeStamp) {
  const struct {
    TFileTimeType date;
    const char* icon;
  } cases[] = {
      {TFileTimeType::ftCreationTime, "date_creation"},
      {TFileTimeType::ftLastAccessTime, "date_last_access"},
      {TFileTimeType::ftLastWriteTime, "date_last_write"},
      {TFileTimeType::ftAnyFileTime, ""},
  };
  for (const auto& c : cases) {
    TKeepFileItem job;
    job.SetFileDate(c.date);
    EXPECT_EQ(JobGridRowOf(job, false, 0).date_icon, c.icon) << static_cast<int>(c.date);
  }
}

// option_icons come out in one fixed order whatever order the setters ran in. A setting that is
// off leaves its icon out.
TEST(JobGridCells, OptionIconsInTheFixedOrderWhateverOrderTheyWereSwitchedOn) {
  const struct {
    const char* name;
    std::function<void(TKeepFileItem&)> set_up;
    Strings icons;
  } cases[] = {
      // A fresh job keeps the subfolder structure and nothing else.
      {"fresh", [](TKeepFileItem&) {}, {"option_keep_subfolder_structure"}},
      {"none",
       [](TKeepFileItem& j) { j.SetKeepSubfoldersStructure(false); },
       {}},
      {"all, switched on backwards",
       [](TKeepFileItem& j) {
         j.SetTouchDestFiles(true);
         j.SetTouchSourceFiles(true);
         j.SetPurgeIfAllOld(true);
         j.SetDeleteEmptyFolders(true);
         j.SetIncludeSubFolders(true);
         j.SetIgnoreReadOnly(true);
         j.SetZiping(true);
       },
       {"option_zip", "option_ignore_read_only", "option_include_subfolders",
        "option_delete_empty_folders", "option_keep_subfolder_structure",
        "option_purge_if_all_old", "option_touch_source_files",
        "option_touch_destination_files"}},
      {"first and last",
       [](TKeepFileItem& j) {
         j.SetKeepSubfoldersStructure(false);
         j.SetTouchDestFiles(true);
         j.SetZiping(true);
       },
       {"option_zip", "option_touch_destination_files"}},
      // Choosing delete switches zipping off, so its icon goes too.
      {"zip dropped by delete",
       [](TKeepFileItem& j) {
         j.SetZiping(true);
         // Choosing delete after zipping switches zipping off, so only the subfolder-structure
         // icon stays.
         j.SetDoIt(TKeepFileAction::afDelete);
       },
       {"option_keep_subfolder_structure"}},
  };
  for (const auto& c : cases) {
    TKeepFileItem job;
    c.set_up(job);
    EXPECT_EQ(JobGridRowOf(job, false, 0).option_icons, c.icons) << c.name;
  }
}

TEST(JobGridCells, SelectionMarkIsShownAndChangesTheRow) {
  TKeepFileItem job;
  const TJobGridRow before = JobGridRowOf(job, false, 0);
  job.SetSelected(true);
  const TJobGridRow after = JobGridRowOf(job, false, 0);
  EXPECT_FALSE(before.marked);
  EXPECT_TRUE(after.marked);
  // The rows compare unequal, so the mark takes part in row equality.
  EXPECT_NE(before, after);
}

// Rows 0 and 2 are white, and rows 1 and 7 are faint grey.
TEST(JobGridCells, RowsAlternateWhiteAndFaintGrey) {
  EXPECT_EQ(JobGridRowBackground(0), (TRgb{255, 255, 255}));
  EXPECT_EQ(JobGridRowBackground(1), (TRgb{0xF8, 0xF8, 0xF9}));
  EXPECT_EQ(JobGridRowBackground(2), (TRgb{255, 255, 255}));
  EXPECT_EQ(JobGridRowBackground(7), (TRgb{0xF8, 0xF8, 0xF9}));
}

// LoadLanguageFile changes the texts looked up everywhere, so TearDown restores the built-in
// language and later tests see the usual words. dir_ holds the language file written during the
// test.
class JobGridCellsLanguage : public ::testing::Test {
 protected:
  void TearDown() override { ResetLanguageToBuiltIn(); }
  testing::TempDir dir_;
};

TEST_F(JobGridCellsLanguage, HeadersAndActionWordsComeFromTheLanguageInForce) {
  const Strings built_in = {"Status", "Description", "Keep",        "Date",
                            "Settings", "Destination", "File mask", "Ignore List"};
  for (int column = 0; column < kJobGridColumnCount; ++column) {
    EXPECT_EQ(JobGridHeader(static_cast<TJobGridColumn>(column), false),
              built_in[static_cast<size_t>(column)]);
  }
  EXPECT_EQ(JobGridHeader(TJobGridColumn::kFolder, true), "Folder to purge");

  // A language file whose texts are "T<n>": every word the grid shows is looked up anew.
  std::string lines;
  for (int n = 0; n < kLanguageTextCount; ++n) lines += "T" + std::to_string(n) + "\n";
  // If loading fails, the checks below would compare against built-in texts, so the test stops
  // here.
  ASSERT_TRUE(LoadLanguageFile(dir_.WriteFile("test.lng", text::Utf8ToUtf16Le(lines))));
  EXPECT_EQ(JobGridHeader(TJobGridColumn::kStatus, false), "T139");
  EXPECT_EQ(JobGridHeader(TJobGridColumn::kFolder, true), "T140");
  EXPECT_EQ(JobGridHeader(TJobGridColumn::kIgnoreList, false), "T146");
  TKeepFileItem job;
  job.SetDestination("/d");
  // The destination follows the looked-up move word directly. The built-in "Move to " therefore
  // carries its own space.
  EXPECT_EQ(JobGridDestinationText(job), "T314/d");
  job.SetDoIt(TKeepFileAction::afReport);
  EXPECT_EQ(JobGridDestinationText(job), "T423");
}

}  // namespace
}  // namespace bramble
