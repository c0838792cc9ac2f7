/*
 * Drives the Logs page through the fixture on real log files. Each test writes records with the
 * core's log writer or as raw lines, then reads them through the time, action and job filters. It
 * checks the model's rows, marks and counters, the numeric sort on a header click, and the restore
 * batches that put stored copies back. Reads, sorts and batches run while the test serves Qt's
 * events. Where a cancel click may come after the worker has finished, the checks branch on what
 * actually happened. The last test checks the restored-files table on its own.
 */
#include "desktop/logs_panel.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>
#include <fstream>
#include <sstream>

#include "core/logs/keep_file_logger.h"
#include "core/logview/log_filter.h"
#include "core/scan/log_record.h"
#include "core/text/codec.h"
#include "desktop/log_table_model.h"
#include "desktop/restored_files_form.h"
#include "logs_panel_fixture.h"
#include "main_form_fixture.h"
#include "platform/time/clock.h"
#include "support/temp_dir.h"

namespace bramble::testing {
namespace {

// Adds nothing to the fixture; the tests below simply run under their own suite name.
class LogsPanelTest : public LogsPanelFixture {};

TEST_F(LogsPanelTest, ShowsEveryRecordInNineColumnsWithMarksForGoneFiles) {
  // WriteFile returns the full path, which is used both as the stored copy's place and in the
  // destination text, so only the first record's stored copy exists on disk.
  const std::string kept = dir.WriteFile("dest/kept.txt", "kept");
  Log(work, kLastWeek, {kRecordMoved, work + "/kept.txt", "to file " + kept, "4", ""});
  Log(work, kLastWeek, {kRecordMoved, work + "/gone.txt", "to file " + dest + "/gone.txt", "7", ""});
  // This report row names a file in the other job's folder that is never created, so its mark is
  // expected to be "-" like the missing stored copy.
  Log(other, kToday, {kRecordReport, other + "/old.doc", "", "1234", ""});

  const TLogTable& table = Show();

  LogTableModel* model = panel->Model();
  ASSERT_EQ(model->columnCount(), 9);
  // The mark column's title is a run of spaces rather than a word.
  const std::vector<QString> titles{"    ", "Date", "Time", "Action", "Archiving",
                                    "File", "Destination", "File Size", "Archive Size"};
  for (int c = 0; c < 9; ++c) {
    EXPECT_EQ(model->headerData(c, Qt::Horizontal).toString(), titles[static_cast<std::size_t>(c)]);
  }
  ASSERT_EQ(model->rowCount(), 3);
  // The expected order is the writing order, with the work folder's two records before the other
  // folder's one.
  EXPECT_EQ(Column(lcAction), (std::vector<std::string>{"Moved", "Moved", "Report"}));
  EXPECT_EQ(Column(lcFile),
            (std::vector<std::string>{work + "/kept.txt", work + "/gone.txt", other + "/old.doc"}));
  // The stored copy of the second one and the reported file are not there.
  EXPECT_EQ(Column(lcMark), (std::vector<std::string>{"", "-", "-"}));
  // The destination cell keeps the logged text whole, "to file " prefix included.
  EXPECT_EQ(model->data(model->index(0, lcDestination)).toString().toStdString(), "to file " + kept);
  EXPECT_EQ(model->data(model->index(2, lcFileSize)).toString(), "1234");
  // Date and time cells are only checked for being filled, not for their format.
  EXPECT_FALSE(model->data(model->index(0, lcDate)).toString().isEmpty());
  EXPECT_FALSE(model->data(model->index(0, lcTime)).toString().isEmpty());
  // Nothing has been marked yet, so the restorable counter is zero even though the first row has
  // its stored copy.
  EXPECT_EQ(table.MarkedRestorable, 0);
  EXPECT_TRUE(panel->Table()->isVisible());
  // Once the reading has ended, no progress window is left.
  EXPECT_EQ(panel->ProgressWindow(), nullptr);
}

TEST_F(LogsPanelTest, FiltersByTimeJobAndAction) {
  Log(work, kToday, {kRecordMoved, work + "/today", "to file " + dest + "/today", "1", ""});
  Log(work, kLastWeek, {kRecordDeleted, work + "/last-week", "", "2", ""});
  Log(work, kLongAgo, {kRecordCopy, work + "/long-ago", "to file " + dest + "/long-ago", "3", ""});
  Log(other, kToday, {kRecordReport, other + "/report", "", "4", ""});
  Log(other, kLastWeek, {kRecordError, other + "/error", "Cannot Move file", "", ""});

  // Each case gives the three combo indexes and the files expected, in row order.
  struct Case {
    int time, action, job;
    std::vector<std::string> files;
  };
  // The clock stands at noon on 20 May 2024. Last Day keeps only the kToday records, Last Week
  // adds those of 15 May, and Last Year on job 1 drops the 2013 record. Job index 0 is all kept
  // folders, 1 the work folder and 2 the other one, in the order of the jobs list.
  const std::vector<Case> cases{
      {tfAllTime, afAllActions, 0,
       {work + "/today", work + "/last-week", work + "/long-ago", other + "/report",
        other + "/error"}},
      {tfLastDay, afAllActions, 0, {work + "/today", other + "/report"}},
      {tfLastWeek, afAllActions, 0,
       {work + "/today", work + "/last-week", other + "/report", other + "/error"}},
      {tfLastYear, afAllActions, 1, {work + "/today", work + "/last-week"}},
      {tfAllTime, afAllActions, 2, {other + "/report", other + "/error"}},
      {tfAllTime, afCopied, 0, {work + "/long-ago"}},
      {tfAllTime, afMoved, 0, {work + "/today"}},
      {tfAllTime, afError, 1, {}},
      {tfAllTime, afError, 2, {other + "/error"}},
  };
  // The same panel serves every case, because Show sets all three combos and refills the job
  // filter before each read.
  for (const Case& c : cases) {
    // Tags any failure with the case's three indexes, because all cases share one test.
    SCOPED_TRACE(::testing::Message() << "time " << c.time << " action " << c.action << " job "
                                    << c.job);
    Show(c.time, c.action, c.job);
    EXPECT_EQ(Column(lcFile), c.files);
  }
}

// The source also lists the destination folder, yet the job combo is expected to hold just three
// items: the first entry followed by the two jobs.
TEST_F(LogsPanelTest, JobFilterOffersEveryWorkFolderAfterAllKeptFolders) {
  Panel().FillJobFilter();
  ASSERT_EQ(panel->JobFilter()->count(), 3);
  EXPECT_EQ(panel->JobFilter()->itemText(0), "All kept folders");
  EXPECT_EQ(panel->JobFilter()->itemText(1).toStdString(), work);
  EXPECT_EQ(panel->JobFilter()->itemText(2).toStdString(), other);
  // The time and action combos are checked by their item counts and one title each.
  EXPECT_EQ(panel->TimeFilter()->count(), 15);
  EXPECT_EQ(panel->TimeFilter()->itemText(1), "Last Day");
  EXPECT_EQ(panel->ActionFilter()->count(), 12);
  EXPECT_EQ(panel->ActionFilter()->itemText(0), "All Actions");
}

// A log file exists, but with an empty jobs list ShowLogs starts no worker and no window and
// leaves the table empty.
TEST_F(LogsPanelTest, NothingIsReadWhileNoJobExists) {
  Log(work, kToday, {kRecordReport, work + "/a", "", "1", ""});
  jobs.clear();
  Panel().ShowLogs();
  EXPECT_FALSE(panel->Busy());
  EXPECT_EQ(panel->ProgressWindow(), nullptr);
  EXPECT_EQ(panel->Model()->rowCount(), 0);
}

TEST_F(LogsPanelTest, ClickOnFileSizeTitleSortsBySizeAsNumbers) {
  // The sizes are picked so that text order (100, 1000, 20, 9) differs from numeric order, and one
  // size is empty.
  for (const char* size : {"100", "9", "20", "", "1000"}) {
    Log(work, kToday, {kRecordReport, work + "/size-" + size, "", size, ""});
  }
  Show();
  QHeaderView* header = panel->Table()->horizontalHeader();
  // Emitting sectionClicked directly triggers the same sort as a click on the title; the sort runs
  // in the background, hence the wait on Busy.
  emit header->sectionClicked(lcFileSize);
  ASSERT_TRUE(WaitFor([&] { return !panel->Busy(); }));
  EXPECT_TRUE(header->isSortIndicatorShown());
  EXPECT_EQ(header->sortIndicatorSection(), lcFileSize);
  std::vector<std::string> sizes = Column(lcFileSize);
  // Where the row with the empty size lands is not pinned down, so it is dropped before comparing;
  // the row count then proves it was kept.
  std::erase(sizes, "");
  EXPECT_EQ(sizes, (std::vector<std::string>{"9", "20", "100", "1000"}));
  EXPECT_EQ(panel->Model()->rowCount(), 5);
}

TEST_F(LogsPanelTest, RestoreOfMarkedRowsPutsTheFilesBackByteForByte) {
  // The length argument makes the string take all 16 characters of the literal instead of stopping
  // at its first zero byte.
  const std::string first(std::string("first\0\x01\xff content", 16));
  const std::string second = "second content";
  const std::string third = "third, whose former path holds a newer file";
  dir.WriteFile("dest/sub/first.bin", first);
  dir.WriteFile("dest/second.txt", second);
  dir.WriteFile("dest/third.txt", third);
  // A newer file already sits at the third's former path, so restoring the third must ask before
  // overwriting.
  dir.WriteFile("work/third.txt", "newer");
  // The logged sizes match the contents: 16, 14 and 43 characters.
  Log(work, kToday, {kRecordMoved, work + "/sub/first.bin", "to file " + dest + "/sub/first.bin", "16", ""});
  Log(work, kToday, {kRecordCopy, work + "/second.txt", "to file " + dest + "/second.txt", "14", ""});
  Log(work, kToday, {kRecordMoved, work + "/third.txt", "to file " + dest + "/third.txt", "43", ""});
  // A report row has no stored copy, so it can be marked but never restored.
  Log(work, kToday, {kRecordReport, work + "/not-restored", "", "1", ""});
  Show();
  QAction* restore_all = panel->findChild<QAction*>("ActionKeepLogRestoreFileAllMark");
  ASSERT_NE(restore_all, nullptr);
  // Restore All Marked stays disabled until a restorable row is marked.
  EXPECT_FALSE(restore_all->isEnabled());

  // Three rows are selected. First and third get "+", while the report row's file was never
  // created, so it gets "-".
  MarkFiles({work + "/sub/first.bin", work + "/third.txt", work + "/not-restored"});
  EXPECT_EQ(Column(lcMark), (std::vector<std::string>{"+", "", "+", "-"}));
  // Only moved or copied rows whose stored copy exists count as restorable: 2 here.
  EXPECT_EQ(panel->Model()->Table().MarkedRestorable, 2);
  ASSERT_TRUE(restore_all->isEnabled());

  // The file at the third's former path is kept: the question is answered No.
  dialogs.overwrite_answers = {TOverwriteAnswer::No};
  // The one overwrite question is answered No. Only first.bin comes back and only one result row
  // is recorded.
  RunBatch(restore_all);

  EXPECT_EQ(Content(work + "/sub/first.bin"), first);
  EXPECT_FALSE(std::filesystem::exists(work + "/second.txt")) << "not marked";
  EXPECT_EQ(Content(work + "/third.txt"), "newer");
  // Exactly one question was asked, naming the path that already held a file.
  EXPECT_EQ(dialogs.overwrite_asked, QStringList{QString::fromStdString(work + "/third.txt")});
  // A plain restore copies the file back and leaves the stored copy in the destination.
  EXPECT_EQ(Content(dest + "/sub/first.bin"), first) << "the stored copy stays";
  ASSERT_EQ(panel->LastResults().size(), 1u);
  EXPECT_EQ(panel->LastResults()[0].Result, "Restored - OK");
  EXPECT_EQ(panel->LastResults()[0].File, work + "/sub/first.bin");

  // The next batch asks again; All overwrites, and with deletion the stored copies go.
  dialogs.overwrite_answers = {TOverwriteAnswer::All};
  // The new batch runs first.bin first. It now exists at its former path, so the batch asks, and
  // All then covers third.txt without a further question.
  RunBatch(Action("ActionKeepLogRestoreFileAllMarkAndDelete"));
  // The earlier question plus the one from first.bin make 2.
  EXPECT_EQ(dialogs.overwrite_asked.size(), 2) << "the first file is back at its former path";
  EXPECT_EQ(Content(work + "/sub/first.bin"), first);
  EXPECT_EQ(Content(work + "/third.txt"), third);
  EXPECT_FALSE(std::filesystem::exists(dest + "/third.txt"));
  EXPECT_FALSE(std::filesystem::exists(dest + "/sub/first.bin"));
  // With the stored copies deleted, both rows turn to "-", the counter drops to 0 and Restore All
  // Marked is disabled again.
  EXPECT_EQ(Column(lcMark), (std::vector<std::string>{"-", "", "-", "-"}));
  EXPECT_EQ(panel->Model()->Table().MarkedRestorable, 0);
  EXPECT_FALSE(restore_all->isEnabled());
}

TEST_F(LogsPanelTest, SpaceKeyTogglesTheMarksOfRestorableAndReportRowsOnly) {
  dir.WriteFile("dest/moved.txt", "moved");
  const std::string reported = dir.WriteFile("work/reported.txt", "reported");
  Log(work, kToday, {kRecordMoved, work + "/moved.txt", "to file " + dest + "/moved.txt", "5", ""});
  Log(work, kToday, {kRecordReport, reported, "", "8", ""});
  // A deleted row has neither a stored copy nor a file to report, so marking passes over it.
  Log(work, kToday, {kRecordDeleted, work + "/deleted.txt", "", "3", ""});
  Show();
  QTableView* table = panel->Table();
  // With every row selected, the mark toggle applies to the whole selection.
  table->selectAll();
  QAction* mark = panel->findChild<QAction*>("ActionKeepLogMark");
  ASSERT_TRUE(mark->isEnabled());

  // Space on the table toggles marks like the mark action. The moved row counts in
  // MarkedRestorable and the report row in MarkedReport.
  QTest::keyClick(table, Qt::Key_Space);
  EXPECT_EQ(Column(lcMark), (std::vector<std::string>{"+", "+", ""}));
  EXPECT_EQ(panel->Model()->Table().MarkedRestorable, 1);
  EXPECT_EQ(panel->Model()->Table().MarkedReport, 1);

  // A second Space clears both marks.
  QTest::keyClick(table, Qt::Key_Space);
  EXPECT_EQ(Column(lcMark), (std::vector<std::string>{"", "", ""}));
  EXPECT_EQ(panel->Model()->Table().MarkedReport, 0);

  // A reported file deleted meanwhile ends with "-" and does not count as marked.
  QTest::keyClick(table, Qt::Key_Space);
  // The file goes between marking and the two triggers. The first trigger clears the marks; the
  // second marks again, and this time the report row gets "-" and stays out of MarkedReport.
  std::filesystem::remove(reported);
  mark->trigger();
  mark->trigger();
  EXPECT_EQ(Column(lcMark), (std::vector<std::string>{"+", "-", ""}));
  EXPECT_EQ(panel->Model()->Table().MarkedRestorable, 1);
  EXPECT_EQ(panel->Model()->Table().MarkedReport, 0);
}

TEST_F(LogsPanelTest, RestoreFileActsOnTheCurrentRowOnly) {
  dir.WriteFile("dest/one.txt", "one");
  Log(work, kToday, {kRecordReport, work + "/reported", "", "1", ""});
  Log(work, kToday, {kRecordCopy, work + "/one.txt", "to file " + dest + "/one.txt", "3", ""});
  Show();
  QAction* restore = panel->findChild<QAction*>("ActionKeepLogRestoreFile");
  // Row 0 is the report row, so with it current Restore File is disabled.
  panel->Table()->setCurrentIndex(panel->Model()->index(0, 0));
  EXPECT_FALSE(restore->isEnabled()) << "a report row is not restored";
  panel->Table()->setCurrentIndex(panel->Model()->index(1, 0));
  ASSERT_TRUE(restore->isEnabled());
  // The file is checked right after trigger with no wait, so a single-row restore is expected to
  // finish within the call. The stored copy of a copy row stays.
  restore->trigger();
  EXPECT_EQ(Content(work + "/one.txt"), "one");
  EXPECT_EQ(Content(dest + "/one.txt"), "one");
}

TEST_F(LogsPanelTest, TwoHundredThousandRowsLoadAndSort) {
  constexpr int kRows = 200000;
  // The generated sizes count down from 200000 to 1. After a numeric sort the first row holds "1"
  // and the last "200000".
  WriteGenerated(kRows);
  Show();
  ASSERT_EQ(panel->Model()->rowCount(), kRows);
  emit panel->Table()->horizontalHeader()->sectionClicked(lcFileSize);
  ASSERT_TRUE(WaitFor([&] { return !panel->Busy(); }));
  EXPECT_EQ(panel->Model()->Table().Rows.front()[lcFileSize], "1");
  EXPECT_EQ(panel->Model()->Table().Rows.back()[lcFileSize], std::to_string(kRows));
}

TEST_F(LogsPanelTest, StoppedSortLeavesEveryRowAsItWas) {
  constexpr int kRows = 50000;
  WriteGenerated(kRows);
  Show();
  QHeaderView* header = panel->Table()->horizontalHeader();
  // With 50000 rows the sort lasts long enough for its progress window to be up right after the
  // click.
  emit header->sectionClicked(lcFileSize);
  ASSERT_NE(panel->ProgressWindow(), nullptr);
  EXPECT_EQ(panel->ProgressWindow()->windowTitle(), "Sorting");
  EXPECT_EQ(panel->ProgressWindow()->Label()->text(), "Process");
  EXPECT_EQ(panel->ProgressWindow()->StopButton()->text(), "X");
  // The bar counts the record rows.
  EXPECT_EQ(panel->ProgressWindow()->Bar()->minimum(), 1);
  EXPECT_EQ(panel->ProgressWindow()->Bar()->maximum(), kRows);
  panel->ProgressWindow()->findChild<QAbstractButton*>("CancelButton")->click();
  ASSERT_TRUE(WaitFor([&] { return !panel->Busy(); }));
  // Whether or not the stop came in time, no row may be lost.
  ASSERT_EQ(panel->Model()->rowCount(), kRows);
  const TLogTable& table = panel->Model()->Table();
  // The stop can come too late only when the sort had already ended.
  if (header->isSortIndicatorShown()) {
    EXPECT_EQ(table.Rows.front()[lcFileSize], "1");
  } else {
    // A stopped sort leaves the written order: file0 first and file49999 last.
    EXPECT_EQ(table.Rows.front()[lcFile], work + "/file0");
    EXPECT_EQ(table.Rows.back()[lcFile], work + "/file" + std::to_string(kRows - 1));
  }
  EXPECT_TRUE(panel->Table()->isVisible());
}

TEST_F(LogsPanelTest, UnreadableLinesGiveOneWarningRowAfterTheirFile) {
  Log(work, kToday, {kRecordReport, work + "/before", "", "1", ""});
  // Three raw lines: one with an unreadable date, one with an unreadable time, and one with a
  // one-digit day and month.
  AppendLines(work, {"xx\t10:00:00\tReport\t" + work + "/bad-date\t\t1\t",
                     "20.05.2024\tnot a time\tReport\t" + work + "/bad-time\t\t1\t",
                     "5.3.2013\t08:00:00\tReport\t" + work + "/short-date\t\t1\t"});
  Show();
  // Only the short-date line reads as a record. The two bad lines give a single warning row after
  // the file's records, with the warning text in the file cell.
  EXPECT_EQ(Column(lcFile), (std::vector<std::string>{work + "/before", work + "/short-date",
                                                      "Log file is damage or corrupt."}));
  const TLogRow& warning = panel->Model()->Table().Rows.back();
  EXPECT_EQ(warning[lcMark], "^");
  EXPECT_EQ(warning[lcAction], "Warning");
  // The warning's destination cell names the log file the bad lines came from.
  EXPECT_EQ(warning[lcDestination], TKeepFileLogger(work, settings).FileName());
}

TEST_F(LogsPanelTest, CancelAskedYesStopsTheReadingAndShowsTheRowsReadSoFar) {
  constexpr int kRows = 50000;
  WriteGenerated(kRows);
  // The single queued Yes answers the abort question that the cancel click raises.
  dialogs.answers = {true};
  LogsPanel& logs = Panel();
  bool shown = false;
  QObject::connect(&logs, &LogsPanel::LogsShown, [&] { shown = true; });
  logs.ShowLogs();
  ASSERT_NE(logs.ProgressWindow(), nullptr);
  // The reading window is modal, so the page can't be used while it is up.
  EXPECT_TRUE(logs.ProgressWindow()->isModal());
  auto* cancel = logs.ProgressWindow()->findChild<QAbstractButton*>("CancelButton");
  ASSERT_NE(cancel, nullptr);
  cancel->click();
  ASSERT_TRUE(WaitFor([&] { return shown; }));
  // The click can only come too late if the whole file was read before it.
  if (dialogs.asked.empty()) {
    EXPECT_EQ(logs.Model()->rowCount(), kRows);
  } else {
    EXPECT_EQ(dialogs.asked,
              QStringList{"Processing is stopped. Do you want to abort processing?"});
    // Yes stops the reading early, so fewer rows are shown, but LogsShown still fires and the
    // table is shown.
    EXPECT_LT(logs.Model()->rowCount(), kRows);
  }
  EXPECT_EQ(logs.ProgressWindow(), nullptr);
  EXPECT_TRUE(logs.Table()->isVisible());
  EXPECT_FALSE(logs.Busy());
}

TEST_F(LogsPanelTest, ClosingThePageWhileReadingEndsTheReader) {
  WriteGenerated(50000);
  // No to the abort question lets the reading go on; the panel is then destroyed in the middle of
  // it.
  dialogs.answers = {false};
  Panel().ShowLogs();
  ASSERT_TRUE(panel->Busy());
  panel->ProgressWindow()->findChild<QAbstractButton*>("CancelButton")->click();
  panel.reset();  // must neither hang nor leave the worker running
  // Events left after the panel is gone are served once. The test passes if this neither hangs nor
  // crashes.
  QCoreApplication::processEvents();
  SUCCEED();
}

TEST(RestoredFilesFormTest, CopiesTheSelectedCellsAndDrawsFailuresDarkRed) {
  // The lines starting with + and - give a success and a failure. The unsigned line becomes the
  // previous failure's error text, so three lines make two rows.
  TShowRestoredForm form(ResultRows({"+/work/a.txt", "-/work/b.txt", "No space left on device"},
                                    "Restored"));
  EXPECT_EQ(form.windowTitle(), "Restored Files");
  QTableWidget* table = form.Table();
  ASSERT_EQ(table->rowCount(), 2);
  EXPECT_EQ(table->horizontalHeaderItem(2)->text(), "Error");
  // A failed row is drawn in RGB 128, 0, 0; a successful one is not.
  EXPECT_EQ(table->item(1, 0)->foreground().color(), QColor(128, 0, 0));
  EXPECT_NE(table->item(0, 0)->foreground().color(), QColor(128, 0, 0));
  table->selectAll();
  // Copied cells are joined by tabs, with CRLF between rows and no trailing line break; "Restored"
  // becomes "Restored - OK".
  EXPECT_EQ(form.SelectedText(),
            "Restored - OK\t/work/a.txt\t\r\nError\t/work/b.txt\tNo space left on device");
}

}  // namespace
}  // namespace bramble::testing
