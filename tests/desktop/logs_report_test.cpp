// The report actions, the batches' progress windows and the file attributes of the Logs page, on
// real log files and real files.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

#include "core/actions/last_error_text.h"
#include "core/actions/zip_file.h"
#include "desktop/file_attributes_form.h"
#include "desktop/move_copy_form.h"
#include "desktop/restored_files_form.h"
#include "desktop/settings_folder_edit.h"
#include "logs_panel_fixture.h"
#include "modal_dialog.h"
#include "support/scoped_variable.h"

namespace bramble::testing {
namespace {

// Big enough that packing makes them smaller: a bigger archive would be dropped again.
const std::string kText = "a content" + std::string(10000, 'a');
// The length argument 17 keeps every character of the literal, including those after its zero
// byte, so copies and archives are checked on binary content.
const std::string kBinary = std::string("bin\0\x01\xff\r\n\tcontent", 17) + std::string(10000, 'b');

// Adds three reported files and a scripted move/copy window to the fixture.
class LogsReportTest : public LogsPanelFixture {
 protected:
  // XDG_DATA_HOME points at the temp folder's data subfolder, which is why the recycle-bin case
  // expects its files under data/Trash/files.
  LogsReportTest() : data_home("XDG_DATA_HOME", dir / "data") {}

  // Three reported files of the work folder, one in a subfolder, as a report run logs them.
  void LogReported() {
    // The full paths are kept in a, b and c for marking and checks. All three are logged with size
    // 9 whatever their content.
    a = dir.WriteFile("work/a.txt", kText);
    b = dir.WriteFile("work/sub/b.bin", kBinary);
    // c is logged but never marked, so every action must leave it alone.
    c = dir.WriteFile("work/c.txt", "c content, never marked");
    for (const std::string& file : {a, b, c}) Log(work, kToday, {kRecordReport, file, "", "9", ""});
  }

  // The "Copy to ..." / "Move to ..." window, once it is up, gets `destination` and OK.
  void AnswerMoveCopy(const std::string& destination, bool keep_structure) {
    // The callback runs later, once the form is shown modally and after this function has
    // returned. That is why destination and keep_structure are captured by value.
    WhenModal<TMoveCopyForm>([=, this](TMoveCopyForm& form) {
      seen_work_folders.clear();
      for (int i = 0; i < form.WorkFolderChoice()->count(); ++i) {
        seen_work_folders.push_back(form.WorkFolderChoice()->itemText(i).toStdString());
      }
      seen_title = form.windowTitle();
      form.DestinationEdit()->SetFolder(destination);
      form.KeepStructureBox()->setChecked(keep_structure);
      form.OkButton()->click();
    });
  }

  // Holds the result word of each row of the last batch, in batch order.
  std::vector<std::string> ResultWords() const {
    std::vector<std::string> words;
    for (const TResultRow& row : panel->LastResults()) words.push_back(row.Result);
    return words;
  }

  ScopedVariable data_home;
  std::string a, b, c;
  std::vector<std::string> seen_work_folders;
  QString seen_title;
};

TEST_F(LogsReportTest, EachReportActionOnTheMarkedRowsOnly) {
  struct Case {
    const char* action;
    bool keep_structure;
    // Where the contents of a and b are afterwards ("" for nowhere), relative to the temp folder.
    std::string a_at, b_at;
    bool sources_stay;
    const char* word;
  };
  // Copy keeps the sources. Move, Delete, Recycle Bin and Archive remove them, and Archive puts a
  // .zip next to each source.
  const std::vector<Case> cases{
      {"ActionKeepLogReportCopy", true, "dest/a.txt", "dest/sub/b.bin", true, "Copy - OK"},
      {"ActionKeepLogReportCopy", false, "dest/a.txt", "dest/b.bin", true, "Copy - OK"},
      {"ActionKeepLogReportMove", true, "dest/a.txt", "dest/sub/b.bin", false, "Move - OK"},
      {"ActionKeepLogReportDelete", true, "", "", false, "Delete - OK"},
      {"ActionKeepLogReportRecycleBin", true, "data/Trash/files/a.txt", "data/Trash/files/b.bin",
       false, "Recycle Bin - OK"},
      {"ActionKeepLogReportArchive", true, "work/a.txt.zip", "work/sub/b.bin.zip", false,
       "Archiving - OK"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(std::string(test.action) + (test.keep_structure ? "" : " flat"));
    // Work, dest, data and the logs are wiped and rebuilt, so each case starts from the same three
    // files and three log records.
    for (const char* folder : {"work", "dest", "data"}) std::filesystem::remove_all(dir / folder);
    std::filesystem::remove_all(settings.LogPath);
    MakeDir(work);
    MakeDir(dest);
    MakeDir(settings.LogPath);
    LogReported();
    Show();
    MarkFiles({a, b});
    ASSERT_EQ(panel->Model()->Table().MarkedReport, 2);
    // Copy and Move open the move/copy window. Every other action asks one yes/no question
    // instead, answered Yes here.
    const bool transfer = std::string(test.action).find("Copy") != std::string::npos ||
                          std::string(test.action).find("Move") != std::string::npos;
    if (transfer) {
      // keep_structure decides whether b lands at dest/sub/b.bin or flat at dest/b.bin.
      AnswerMoveCopy(dest + "/", test.keep_structure);
    } else {
      dialogs.answers = {true};
    }

    RunBatch(Action(test.action));

    if (transfer) {
      // The work-folder choice lists only the work folder, although the jobs list also holds the
      // other folder.
      EXPECT_EQ(seen_work_folders, std::vector<std::string>{work});
    } else {
      ASSERT_EQ(dialogs.asked.size(), 1);
      // The question starts with "All" because it covers every marked report row. Clearing it
      // keeps the next case's count at one.
      EXPECT_TRUE(dialogs.asked.back().startsWith("All")) << dialogs.asked.back().toStdString();
      dialogs.asked.clear();
    }
    const std::vector<std::pair<std::string, std::string>> files{{test.a_at, kText},
                                                                 {test.b_at, kBinary}};
    for (const auto& [at, content] : files) {
      // An empty place means the content is expected nowhere, as for Delete.
      if (at.empty()) continue;
      if (at.ends_with(".zip")) {
        // The archive holds the very bytes.
        std::string error;
        TLastErrorText last_error;
        // For work/a.txt.zip the name is a.txt.zip; dropping its last 4 characters gives a.txt,
        // the path it is unpacked to.
        const std::string name = at.substr(at.rfind('/') + 1);
        const std::string unpacked =
            MakeDir(dir / "unpacked") + "/" + name.substr(0, name.size() - 4);
        const FileResult unzipped = UnzipFile(dir / at, unpacked, error, last_error);
        ASSERT_TRUE(unzipped.ok()) << error << " " << unzipped.message << " " << unzipped.error;
        EXPECT_EQ(Content(unpacked), content);
        // The unpack folder is removed so the next archive unpacks into a fresh one.
        std::filesystem::remove_all(dir / "unpacked");
      } else {
        EXPECT_EQ(Content(dir / at), content) << at;
      }
    }
    EXPECT_EQ(std::filesystem::exists(a), test.sources_stay);
    EXPECT_EQ(std::filesystem::exists(b), test.sources_stay);
    EXPECT_EQ(Content(c), "c content, never marked");
    // Files that stay keep "+". Gone files turn to "-" and leave MarkedReport. c was never marked
    // and stays blank.
    EXPECT_EQ(Column(lcMark), test.sources_stay ? (std::vector<std::string>{"+", "+", ""})
                                                : (std::vector<std::string>{"-", "-", ""}));
    EXPECT_EQ(panel->Model()->Table().MarkedReport, test.sources_stay ? 2 : 0);
    // Each of the two marked files gives one result row with the action's word.
    EXPECT_EQ(ResultWords(), (std::vector<std::string>{test.word, test.word}));
  }
}

TEST_F(LogsReportTest, AMarkedReportRowWhoseFileIsGoneGetsAMinusAndAnErrorRow) {
  LogReported();
  Show();
  MarkFiles({a, b});
  // b is removed after marking and before the copy, so only a can be copied.
  std::filesystem::remove(b);
  AnswerMoveCopy(dest, true);
  RunBatch(Action("ActionKeepLogReportCopy"));

  EXPECT_EQ(Content(dest + "/a.txt"), kText);
  EXPECT_FALSE(std::filesystem::exists(dest + "/sub/b.bin"));
  // b's row turns to "-" and leaves MarkedReport, which drops from 2 to 1.
  EXPECT_EQ(Column(lcMark), (std::vector<std::string>{"+", "-", ""}));
  EXPECT_EQ(panel->Model()->Table().MarkedReport, 1);
  // The batch still records two results: the second is an error naming the copy's target and
  // carrying an error text.
  ASSERT_EQ(panel->LastResults().size(), 2u);
  EXPECT_EQ(panel->LastResults()[1].Result, "Error");
  EXPECT_EQ(panel->LastResults()[1].File, dest + "/sub/b.bin") << "a copy names its target";
  EXPECT_FALSE(panel->LastResults()[1].Error.empty());
}

TEST_F(LogsReportTest, NoToTheQuestionOrCancelOfTheWindowDoesNothing) {
  LogReported();
  Show();
  MarkFiles({a, b});
  // No to the question stops the action before any batch or progress window starts.
  dialogs.answers = {false};
  Action("ActionKeepLogReportDelete")->trigger();
  EXPECT_FALSE(panel->Busy());
  EXPECT_EQ(panel->ProgressWindow(), nullptr);
  EXPECT_EQ(dialogs.asked,
            QStringList{"All the selected files marked as \"Report\" will be Deleted. Continue?"});

  // Rejecting the move window likewise ends the action without running anything.
  WhenModal<TMoveCopyForm>([](TMoveCopyForm& form) { form.reject(); });
  Action("ActionKeepLogReportMove")->trigger();
  EXPECT_FALSE(panel->Busy());
  EXPECT_TRUE(std::filesystem::exists(a));
  EXPECT_TRUE(std::filesystem::exists(b));
  EXPECT_TRUE(panel->LastResults().empty());
}

TEST_F(LogsReportTest, MoveCopyWindowWantsBothFoldersAndStartsOnTheFirstMarkedRow) {
  LogReported();
  Show();
  // Rows come in the order a, b, c. With b and c marked, row 1 is the first marked report row.
  MarkFiles({b, c});
  // Row 0 is made current before the action, so the window is expected to move the current row to
  // b's.
  panel->Table()->setCurrentIndex(panel->Model()->index(0, lcFile));
  bool checked = false;
  WhenModal<TMoveCopyForm>([&](TMoveCopyForm& form) {
    EXPECT_EQ(form.windowTitle(), "Copy to ...");
    EXPECT_EQ(panel->Table()->currentIndex().row(), 1) << "the first marked report row";
    EXPECT_EQ(form.WorkFolder(), work);
    EXPECT_TRUE(form.KeepStructureBox()->isChecked());
    // OK with no destination leaves the window open and shows the message asking for both folders.
    form.OkButton()->click();  // no destination yet
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(dialogs.told, QStringList{"Please enter the Work folder and Destination folder."});
    form.reject();
    checked = true;
  });
  Action("ActionKeepLogReportCopy")->trigger();
  EXPECT_TRUE(checked);
  // The destination is still empty after the rejected window.
  EXPECT_EQ(std::filesystem::directory_iterator(dest), std::filesystem::directory_iterator());
}

TEST_F(LogsReportTest, ReportButtonRepeatsTheActionLastChosenFromItsMenu) {
  LogReported();
  Show();
  QToolButton* button = panel->ReportButton();
  ASSERT_NE(button, nullptr);
  // The button starts with Delete and stays disabled until a report row is marked.
  EXPECT_EQ(button->objectName(), "ToolButton38");
  EXPECT_EQ(button->text(), "Report - Delete");
  EXPECT_FALSE(button->isEnabled()) << "nothing marked";
  MarkFiles({a});
  EXPECT_TRUE(button->isEnabled());

  AnswerMoveCopy(dest, true);
  QAction* copy = Action("ActionKeepLogReportCopy");
  ASSERT_TRUE(button->menu()->actions().contains(copy));
  // Choosing Copy from the menu runs it and makes it the button's default action, with matching
  // text and tooltip.
  copy->trigger();  // chosen from the menu
  ASSERT_TRUE(WaitFor([&] { return !panel->Busy() && panel->ProgressWindow() == nullptr; }));
  EXPECT_EQ(button->text(), "Report - Copy to ...");
  EXPECT_EQ(button->toolTip(), "Report - Copy to ...");
  EXPECT_EQ(button->defaultAction(), copy);
  ASSERT_EQ(Content(dest + "/a.txt"), kText);

  // A click on the button copies again, into a second destination.
  const std::string again = MakeDir(dir / "again");
  // A click on the button repeats Copy, so the move/copy window opens again and takes the second
  // destination.
  AnswerMoveCopy(again, true);
  button->click();
  ASSERT_TRUE(WaitFor([&] { return !panel->Busy() && panel->ProgressWindow() == nullptr; }));
  EXPECT_EQ(Content(again + "/a.txt"), kText);
}

TEST_F(LogsReportTest, CancelOfABatchAsksAndYesStopsIt) {
  constexpr int kFiles = 12;
  std::vector<std::string> files;
  for (int i = 0; i < kFiles; ++i) {
    files.push_back(dir.WriteFile("work/f" + std::to_string(i), "content"));
    Log(work, kToday, {kRecordReport, files.back(), "", "7", ""});
  }
  struct Case {
    bool abort;  // the answer to "abort processing?"
  };
  // The files are rewritten for each case because the No case deletes them all.
  for (const Case& test : {Case{false}, Case{true}}) {
    SCOPED_TRACE(test.abort ? "Yes" : "No");
    for (const std::string& file : files)
      dir.WriteFile(file.substr(dir.path().size() + 1), "content");
    Show();
    MarkFiles(files);
    dialogs.asked.clear();
    // The first answer, Yes, starts the delete. The second answers the abort question that Cancel
    // raises.
    dialogs.answers = {true, test.abort};
    Action("ActionKeepLogReportDelete")->trigger();
    ASSERT_NE(panel->ProgressWindow(), nullptr);
    EXPECT_EQ(panel->ProgressWindow()->windowTitle(), "Report - Deleting old files");
    EXPECT_TRUE(panel->ProgressWindow()->isModal());
    panel->ProgressWindow()->findChild<QAbstractButton*>("CancelButton")->click();
    ASSERT_TRUE(WaitFor([&] { return !panel->Busy() && panel->ProgressWindow() == nullptr; }));

    // Two questions are expected: the start question and the abort question.
    ASSERT_EQ(dialogs.asked.size(), 2);
    EXPECT_EQ(dialogs.asked[1], "Processing is stopped. Do you want to abort processing?");
    const auto left = std::count_if(files.begin(), files.end(), [](const std::string& file) {
      return std::filesystem::exists(file);
    });
    // The click comes before the second file at the latest.
    if (test.abort) {
      // With Yes at most one of the 12 files is deleted, so at least 11 remain, and every
      // remaining file still counts as marked.
      EXPECT_GE(left, kFiles - 1);
      EXPECT_LE(panel->LastResults().size(), 1u);
      EXPECT_EQ(panel->Model()->Table().MarkedReport, left);
    } else {
      // No lets the batch finish: all 12 files are deleted, with one result each.
      EXPECT_EQ(left, 0);
      EXPECT_EQ(panel->LastResults().size(), static_cast<std::size_t>(kFiles));
    }
  }
}

TEST_F(LogsReportTest, ARestoreBatchShowsItsFileAndStopsOnCancel) {
  constexpr int kFiles = 8;
  for (int i = 0; i < kFiles; ++i) {
    const std::string name = "/r" + std::to_string(i);
    // Each stored copy exists and its source path does not, so every row is restorable.
    dir.WriteFile("dest" + name, "stored " + name);
    Log(work, kToday, {kRecordMoved, work + name, "to file " + dest + name, "9", ""});
  }
  Show();
  panel->Table()->selectAll();
  Action("ActionKeepLogMark")->trigger();
  ASSERT_EQ(panel->Model()->Table().MarkedRestorable, kFiles);
  // The single Yes answers the abort question raised by the stop button.
  dialogs.answers = {true};
  Action("ActionKeepLogRestoreFileAllMark")->trigger();
  LogProgressWindow* progress = panel->ProgressWindow();
  ASSERT_NE(progress, nullptr);
  EXPECT_EQ(progress->windowTitle(), "Restoring old files");
  QString shown;
  // The label is sampled whenever the bar moves, to capture the file shown while it is restored.
  QObject::connect(progress->Bar(), &QProgressBar::valueChanged,
                   [&] { shown = progress->Label()->text(); });
  // The action is disabled while its batch runs.
  EXPECT_FALSE(Action("ActionKeepLogRestoreFileAllMark")->isEnabled()) << "while the batch runs";
  progress->StopButton()->click();
  ASSERT_TRUE(WaitFor([&] { return !panel->Busy() && panel->ProgressWindow() == nullptr; }));

  EXPECT_EQ(dialogs.asked, QStringList{"Processing is stopped. Do you want to abort processing?"});
  int restored = 0;
  for (int i = 0; i < kFiles; ++i)
    restored += std::filesystem::exists(work + "/r" + std::to_string(i));
  EXPECT_LE(restored, 1) << "the click comes before the second file at the latest";
  // Each restored file has exactly one result row.
  EXPECT_EQ(panel->LastResults().size(), static_cast<std::size_t>(restored));
  if (restored == 1) {
    // If one file was restored, it was r0, the first in order, and the label named it.
    EXPECT_EQ(shown.toStdString(), work + "/r0");
  }
  // Marks survive a stopped batch, so the action is enabled again.
  EXPECT_TRUE(Action("ActionKeepLogRestoreFileAllMark")->isEnabled()) << "the marks stay";
}

TEST_F(LogsReportTest, ClosingThePageWhileABatchRunsEndsItBeforeTheNextFile) {
  LogReported();
  Show();
  MarkFiles({a, b});
  dialogs.answers = {true};
  Action("ActionKeepLogReportDelete")->trigger();
  ASSERT_TRUE(panel->Busy());
  panel.reset();  // must neither hang nor let the worker hand over another file
  QCoreApplication::processEvents();
  // Neither marked file may be deleted once the page has closed.
  EXPECT_TRUE(std::filesystem::exists(a));
  EXPECT_TRUE(std::filesystem::exists(b));
}

TEST_F(LogsReportTest, MarkingMoreThanTwoHundredRowsShowsMarkPreparing) {
  // Every generated row points at dest/x, so this one stored copy makes all of them restorable.
  dir.WriteFile("dest/x", "stored copy");
  struct Case {
    int rows;
    bool window;
  };
  // Marking 200 rows is done at once with no window; 201 rows and more show Mark preparing and run
  // in the background.
  for (const Case& test : {Case{200, false}, Case{201, true}, Case{5000, true}}) {
    SCOPED_TRACE(test.rows);
    // The logs folder is emptied between cases because WriteGenerated appends to the work log.
    std::filesystem::remove_all(settings.LogPath);
    MakeDir(settings.LogPath);
    WriteGenerated(test.rows);
    Show();
    panel->Table()->selectAll();
    Action("ActionKeepLogMark")->trigger();
    if (test.window) {
      ASSERT_NE(panel->ProgressWindow(), nullptr);
      EXPECT_EQ(panel->ProgressWindow()->windowTitle(), "Mark preparing");
      ASSERT_TRUE(WaitFor([&] { return !panel->Busy() && panel->ProgressWindow() == nullptr; }));
    } else {
      EXPECT_EQ(panel->ProgressWindow(), nullptr);
      EXPECT_FALSE(panel->Busy());
    }
    EXPECT_EQ(panel->Model()->Table().MarkedRestorable, test.rows);
    const std::vector<std::string> marks = Column(lcMark);
    EXPECT_EQ(std::count(marks.begin(), marks.end(), "+"), test.rows);
    EXPECT_TRUE(Action("ActionKeepLogRestoreFileAllMark")->isEnabled());
    // Marking leaves the selection in place.
    EXPECT_TRUE(panel->Table()->selectionModel()->hasSelection()) << "the selection stays";
  }
}

TEST_F(LogsReportTest, FileAttributesOfTheRowsFileAndOfItsStoredCopy) {
  const std::string stored = dir.WriteFile("dest/moved.txt", "12345");
  const std::string reported = dir.WriteFile("work/reported.txt", "1234567");
  Log(work, kToday, {kRecordMoved, work + "/moved.txt", "to file " + stored, "5", ""});
  Log(work, kToday, {kRecordReport, reported, "", "7", ""});
  // The damaged line adds a warning row as row 2.
  AppendLines(work, {"xx\t10:00:00\tReport\t" + work + "/bad\t\t1\t"});
  Show();
  QAction* attributes = Action("ActionKeepLogFileAttributes");
  QAction* destination = Action("ActionKeepLogFileAttributesDestination");
  struct Case {
    int row;
    bool file, stored_copy;
  };
  // The moved file is gone from the work folder; the warning row names no file.
  for (const Case& test : {Case{0, false, true}, Case{1, true, false}, Case{2, false, false}}) {
    panel->Table()->setCurrentIndex(panel->Model()->index(test.row, 0));
    EXPECT_EQ(attributes->isEnabled(), test.file) << test.row;
    EXPECT_EQ(destination->isEnabled(), test.stored_copy) << test.row;
  }
  panel->Table()->setCurrentIndex(panel->Model()->index(0, 0));
  // Opens the attributes of row 0's stored copy: its path and its 5-byte size.
  destination->trigger();
  auto* form = panel->findChild<TFileAttributesForm*>();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->windowTitle(), "File Attributes");
  EXPECT_EQ(form->Value("File").toStdString(), stored);
  EXPECT_EQ(form->Value("Size"), "5");
  // Only the start of the rights text is checked: read and write for the owner.
  EXPECT_TRUE(form->Value("Rights").startsWith("rw")) << form->Value("Rights").toStdString();
  form->close();
}

}  // namespace
}  // namespace bramble::testing
