/*
 * Drives the main window's statistics view from end to end. Statistics files written with
 * SaveStatisticEvents for a job feed the daily and monthly bar charts. Disk-space walks over the
 * job and archive folders feed the pies. The Biggest Files page scans a folder into a Top 100
 * model, a pie and a size tree. The work runs in the background, so each test starts it through
 * the page, checks the busy state, and waits with WaitFor until Busy() clears before reading
 * charts, models or the clipboard. Small helpers build file trees on disk and read labels and
 * values back out of Qt Charts series.
 */
#include "desktop/statistics_panel.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QCoreApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPieSeries>
#include <QPieSlice>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "core/stats/disk_space_figures.h"
#include "core/stats/save_statistics.h"
#include "core/stats/statistic_values.h"
#include "core/text/codec.h"
#include "desktop/biggest_files_page.h"
#include "desktop/keep_file_string_grid.h"
#include "desktop/size_tree_model.h"
#include "desktop/statistic_preparing_form.h"
#include "desktop/statistics_charts_page.h"
#include "main_form_fixture.h"
#include "support/scratch_mount.h"

namespace bramble::testing {
namespace {

namespace fs = std::filesystem;

// Event sizes are given as multiples of this because the bars are read back in megabytes: 3 * kMb
// is a bar of 3.
constexpr std::int64_t kMb = 1048576;
// Every event is saved under 5 March 2013. Day 5 lands in position 4 of the 31 daily bars and
// March in position 2 of the 12 monthly bars.
constexpr LocalDateTime kMarch5{2013, 3, 5, 10, 0, 0, 0, 2};
// The ending a pie's title gets when its disk-space walk was stopped by the user.
const char* const kTerminated = " - Unknown. Scan process terminated by user.";

std::string MakeDir(const std::string& path) {
  // Returns the path so a folder can be created and named in one expression; an existing folder is
  // left as it is.
  fs::create_directories(path);
  return path;
}

// A file of `size` bytes that takes no room on the disk.
void SparseFile(const std::string& path, std::int64_t size) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary).close();
  // Growing an empty file with resize_file sets its length without writing data. The pies then
  // count the full size while the drive stays nearly free.
  fs::resize_file(path, static_cast<std::uintmax_t>(size));
}

// `folders` folders of `files` empty files each: a walk long enough to be stopped on the way.
void ManyFiles(const std::string& root, int folders, int files) {
  for (int f = 0; f < folders; ++f) {
    const std::string folder = MakeDir(root + "/d" + std::to_string(f));
    // The tests use 100 folders of 200 files, which is 20000 entries.
    for (int i = 0; i < files; ++i) std::ofstream(folder + "/f" + std::to_string(i)).close();
  }
}

std::vector<QString> SetTitles(const QChart& chart) {
  std::vector<QString> titles;
  // Collects the labels of every bar set of every bar series in order, so they can be compared
  // with the expected series names.
  for (QAbstractSeries* series : chart.series()) {
    if (auto* bars = qobject_cast<QBarSeries*>(series)) {
      for (QBarSet* set : bars->barSets()) titles.push_back(set->label());
    }
  }
  return titles;
}

// The bars of set `set` of the chart, in megabytes.
std::vector<double> SetValues(const QChart& chart, int set) {
  std::vector<double> values;
  // Only the first series is read. A missing series or an out-of-range set gives an empty vector,
  // so the comparison fails instead of crashing.
  auto* bars = qobject_cast<QBarSeries*>(chart.series().value(0));
  if (!bars || set >= bars->count()) return values;
  QBarSet* bar_set = bars->barSets()[set];
  for (int i = 0; i < bar_set->count(); ++i) values.push_back(bar_set->at(i));
  return values;
}

std::vector<std::pair<QString, double>> Slices(const QChartView& view) {
  std::vector<std::pair<QString, double>> slices;
  // A chart without a pie series gives no slices, which fails the size checks instead of crashing.
  auto* pie = qobject_cast<QPieSeries*>(view.chart()->series().value(0));
  if (!pie) return slices;
  for (QPieSlice* slice : pie->slices()) slices.emplace_back(slice->label(), slice->value());
  return slices;
}

// `at` (0-based) of `size` positions holds `value`, all others 0.
std::vector<double> OneBar(std::size_t size, std::size_t at, double value) {
  std::vector<double> bars(size, 0.0);
  // at must be below size.
  bars[at] = value;
  return bars;
}

class StatisticsViewTest : public MainFormFixture {
 protected:
  // Both folders are created under the fixture's folder before each test. They serve as a job's
  // start folder and its move destination.
  StatisticsViewTest() : work(MakeDir(dir / "work")), archive(MakeDir(dir / "archive")) {}

  // The window on `jobs` with the Statistics view open, `selected` chosen in the job list.
  StatisticsPanel& OpenView(const std::vector<const TKeepFileItem*>& jobs, int selected = -1) {
    // The settings and job list are written before the form opens so it starts on them. The row is
    // selected before the view is shown, which lets the view take up that job.
    WriteSettings();
    WriteJobList(jobs);
    TForm1& window = OpenForm();
    if (selected >= 0) window.Grid()->SelectRow(selected);
    window.ShowView(TForm1::kViewStatistics);
    auto* panel = window.findChild<StatisticsPanel*>();
    EXPECT_NE(panel, nullptr);
    return *panel;
  }

  // "Show" for March 2013, waiting for the figures.
  static void ShowMarch2013(StatisticsChartsPage& charts) {
    // Index 2 is March because the chooser counts months from 0, which the "( March )" chart title
    // confirms.
    charts.MonthChooser()->setCurrentIndex(2);
    charts.YearChooser()->setValue(2013);
    charts.findChild<QPushButton*>("StatisticShowButton")->click();
    // Right after the click the work must already be running behind a modal preparing form. The
    // form must be gone once Busy() clears.
    ASSERT_TRUE(charts.Busy());
    ASSERT_NE(charts.PreparingForm(), nullptr);
    EXPECT_TRUE(charts.PreparingForm()->isModal());
    ASSERT_TRUE(WaitFor([&] { return !charts.Busy(); }));
    EXPECT_EQ(charts.PreparingForm(), nullptr);
  }

  // The folder the statistics files live in, under the fixture's program folder.
  std::string StatisticPath() const { return prog + "Statistics/"; }

  const std::string work;
  const std::string archive;
};

// One job per case, with its events all saved on March 5, the series titles it must show, and the
// one nonzero bar of each series.
struct ChartCase {
  const char* name;
  TKeepFileAction action;
  bool ziping;
  std::vector<std::pair<std::int64_t, std::int64_t>> events;  // file size, archive size
  std::vector<QString> daily_titles;
  std::vector<QString> monthly_titles;
  std::vector<double> march_5;   // per daily series, MB
  std::vector<double> in_march;  // per monthly series, MB
};

TEST_F(StatisticsViewTest, ChartsShowTheSeriesOfTheJobsActionFromItsStatisticsFiles) {
  // Move: 1 MB + 3 MB add up to a bar of 4. Copy packed: a 2 MB file packed to 1 MB gives 0 for
  // Copy, 2 before archiving and 1 after. Report: a 10-byte file with 5 MB as its second value
  // gives 5 in every series. The monthly max, average and minimum of that single value are then
  // all 5.
  const ChartCase cases[] = {
      {"move",
       TKeepFileAction::afMove,
       false,
       {{kMb, 0}, {3 * kMb, 0}},
       {"Move"},
       {"Move"},
       {4},
       {4}},
      {"copy packed",
       TKeepFileAction::afCopy,
       true,
       {{2 * kMb, kMb}},
       {"Copy", "File Size (before Archiving)", "Copy & Archiving"},
       {"Copy", "File Size (before Archiving)", "Copy & Archiving"},
       {0, 2, 1},
       {0, 2, 1}},
      {"report",
       TKeepFileAction::afReport,
       false,
       {{10, 5 * kMb}},
       {"File Size of old files"},
       {"File Size of old files (Max)", "File Size of old files (simple average)",
        "File Size of old files (Min)"},
       {5},
       {5, 5, 5}},
  };
  std::vector<std::unique_ptr<TKeepFileItem>> jobs;
  std::vector<const TKeepFileItem*> list;
  for (const ChartCase& c : cases) {
    // Each case gets its own start folder named after it, since statistics are saved and read by
    // start folder.
    auto job = MoveJob(MakeDir(dir / c.name), archive);
    job->SetDoIt(c.action);
    job->SetZiping(c.ziping);
    for (const auto& [size, archive_size] : c.events) {
      SaveStatisticEvents(StatisticPath(), job->StartFolder(), kMarch5,
                          FileStatisticValues(c.action, c.ziping, size, archive_size), 1);
    }
    list.push_back(job.get());
    jobs.push_back(std::move(job));
  }
  // The view chooses the job selected in the job list.
  StatisticsPanel& panel = OpenView(list, 1);
  StatisticsChartsPage& charts = *panel.Charts();
  ASSERT_EQ(charts.JobChooser()->count(), 3);
  EXPECT_EQ(charts.JobChooser()->currentIndex(), 1);

  for (int j = 0; j < 3; ++j) {
    const ChartCase& c = cases[j];
    SCOPED_TRACE(c.name);
    // Picking a job and pressing Show reloads both charts for that job.
    charts.JobChooser()->setCurrentIndex(j);
    ShowMarch2013(charts);
    const QChart& daily = *charts.DailyChart();
    const QChart& monthly = *charts.MonthlyChart();
    EXPECT_EQ(daily.title(), "Daily statistics ( March )");
    EXPECT_EQ(monthly.title(), "Mounthly statistics ( 2013 Year )");
    EXPECT_EQ(SetTitles(daily), c.daily_titles);
    EXPECT_EQ(SetTitles(monthly), c.monthly_titles);
    for (std::size_t s = 0; s < c.march_5.size(); ++s) {
      // Each daily series must be 0 on every day but the fifth.
      EXPECT_EQ(SetValues(daily, static_cast<int>(s)), OneBar(31, 4, c.march_5[s])) << s;
    }
    for (std::size_t s = 0; s < c.in_march.size(); ++s) {
      EXPECT_EQ(SetValues(monthly, static_cast<int>(s)), OneBar(12, 2, c.in_march[s])) << s;
    }
  }

  // Another month has no file: every bar is empty.
  charts.JobChooser()->setCurrentIndex(0);
  // The month stays March and only the year changes, so no file is found.
  charts.YearChooser()->setValue(2014);
  charts.findChild<QPushButton*>("StatisticShowButton")->click();
  ASSERT_TRUE(WaitFor([&] { return !charts.Busy(); }));
  // Only the first daily series is checked for being all zero.
  EXPECT_EQ(SetValues(*charts.DailyChart(), 0), std::vector<double>(31, 0.0));
  EXPECT_EQ(charts.MonthlyChart()->title(), "Mounthly statistics ( 2014 Year )");
}

TEST_F(StatisticsViewTest, SaveAndCopyGiveTheDailyValuesAsText) {
  auto job = MoveJob(work, archive);
  SaveStatisticEvents(StatisticPath(), work, kMarch5,
                      FileStatisticValues(TKeepFileAction::afMove, false, 2 * kMb, 0), 1);
  StatisticsChartsPage& charts = *OpenView({job.get()}).Charts();
  ShowMarch2013(charts);

  const std::string saved = dir / "daily.txt";
  ASSERT_TRUE(charts.SaveDaily(QString::fromStdString(saved)));
  // The saved file is UTF-16LE with CRLF line ends; it is turned into UTF-8 to compare.
  const std::string text = text::Utf16LeToUtf8(dir.ReadFile("daily.txt"));
  EXPECT_EQ(text.substr(0, text.find("\r\n")), "Daily statistics ( March )");
  // A daily row is the day, a tab, then the megabytes.
  EXPECT_NE(text.find("\r\n5\t2"), std::string::npos) << text;  // 2 MB on day 5

  // A folder in the way of the file: the user is told, nothing is claimed.
  MakeDir(dir / "taken");
  // The save returns false, and exactly one message goes to the fixture's dialog double.
  EXPECT_FALSE(charts.SaveDaily(QString::fromStdString(dir / "taken")));
  EXPECT_EQ(dialogs.told.size(), 1);

  // The clipboard gets the daily text followed by the monthly text, both with CRLF line ends.
  charts.CopyToClipboard();
  const QString copied = QApplication::clipboard()->text();
  EXPECT_TRUE(copied.startsWith("Daily statistics ( March )\r\n")) << copied.toStdString();
  EXPECT_TRUE(copied.contains("Mounthly statistics ( 2013 Year )\r\n"));
}

TEST_F(StatisticsViewTest, PiesOfAMoveJobWithItsDestinationOnTheSameDrive) {
  // The job and archive folders share a drive, so one pie carries both folder slices and the
  // destination pie is hidden.
  SparseFile(work + "/old.bin", kMb);
  SparseFile(archive + "/kept.bin", 2 * kMb);
  auto job = MoveJob(work, archive);
  StatisticsChartsPage& charts = *OpenView({job.get()}).Charts();
  ShowMarch2013(charts);

  const auto slices = Slices(*charts.WorkDrivePie());
  ASSERT_EQ(slices.size(), 4u);
  const char* labels[] = {"Used:", "Free:", "Job folder:", "Archive folder:"};
  for (std::size_t i = 0; i < 4; ++i) EXPECT_TRUE(slices[i].first.startsWith(labels[i])) << i;
  // Slice values are gigabytes from BytesToGigabytes and must match it exactly.
  EXPECT_EQ(slices[2].second, BytesToGigabytes(kMb));
  EXPECT_EQ(slices[3].second, BytesToGigabytes(2 * kMb));
  EXPECT_FALSE(charts.DestinationPie()->isVisibleTo(&charts));
  // A walk that ran to its end is not marked as stopped.
  EXPECT_FALSE(charts.Shown().Disks.Stopped);
}

TEST_F(StatisticsViewTest, PiesOfAMoveJobWithItsDestinationOnAnotherDrive) {
  // A second 4 MB file system gives the archive its own drive; the test is skipped where none can
  // be mounted.
  ScratchMount other(dir / "other", "4m");
  if (!other.mounted()) GTEST_SKIP() << "no second file system: " << other.reason();
  SparseFile(work + "/old.bin", kMb);
  SparseFile(dir / "other/kept.bin", 2 * kMb);
  auto job = MoveJob(work, dir / "other");
  StatisticsChartsPage& charts = *OpenView({job.get()}).Charts();
  ShowMarch2013(charts);

  const auto work_slices = Slices(*charts.WorkDrivePie());
  // The archive folder is on the other drive, so the work pie keeps only Used, Free and the job
  // folder.
  ASSERT_EQ(work_slices.size(), 3u);
  EXPECT_TRUE(work_slices[2].first.startsWith("Job folder:"));
  EXPECT_EQ(work_slices[2].second, BytesToGigabytes(kMb));

  ASSERT_TRUE(charts.DestinationPie()->isVisibleTo(&charts));
  // The destination pie is titled with the archive folder's path.
  EXPECT_EQ(charts.DestinationPie()->chart()->title().toStdString(), dir / "other");
  const auto slices = Slices(*charts.DestinationPie());
  ASSERT_EQ(slices.size(), 3u);
  const char* labels[] = {"Used:", "Free:", "Archive folder:"};
  for (std::size_t i = 0; i < 3; ++i) EXPECT_TRUE(slices[i].first.startsWith(labels[i])) << i;
  EXPECT_EQ(slices[2].second, BytesToGigabytes(2 * kMb));
  // Sparse files take no room: the 4 MB drive is all but free.
  EXPECT_GT(slices[1].second, slices[0].second);
}

TEST_F(StatisticsViewTest, EscapeStopsTheDiskSpaceWalkAndMarksThePies) {
  // 20000 empty files make the walk long enough to be stopped while it runs.
  ManyFiles(work, 100, 200);
  auto job = MoveJob(work, archive);
  StatisticsChartsPage& charts = *OpenView({job.get()}).Charts();
  // ShowStatistics is called directly with the choosers left as they open.
  charts.ShowStatistics();
  ASSERT_NE(charts.PreparingForm(), nullptr);
  // Escape goes to the preparing form, which asks the walk to stop.
  QTest::keyClick(charts.PreparingForm(), Qt::Key_Escape);
  // The window stays until the walk has ended.
  EXPECT_TRUE(charts.PreparingForm() == nullptr || charts.PreparingForm()->isVisible());
  ASSERT_TRUE(WaitFor([&] { return !charts.Busy(); }));

  EXPECT_TRUE(charts.Shown().Disks.Stopped);
  EXPECT_TRUE(charts.WorkDrivePie()->chart()->title().endsWith(kTerminated))
      << charts.WorkDrivePie()->chart()->title().toStdString();
  // The bars are read all the same.
  EXPECT_EQ(SetTitles(*charts.DailyChart()), std::vector<QString>{"Move"});
}

class BiggestFilesTest : public StatisticsViewTest {
 protected:
  // No jobs are needed, and page 1 of the panel is Biggest Files.
  BiggestFilesPage& OpenPage() {
    StatisticsPanel& panel = OpenView({});
    panel.Pages()->setCurrentIndex(1);
    return *panel.BiggestFiles();
  }
};

TEST_F(BiggestFilesTest, TopHundredOfATreeOfKnownSizes) {
  // Files of 1..105 bytes, in the root, a folder and a folder below it.
  const std::string root = MakeDir(dir / "tree");
  std::int64_t total = 0;
  for (int size = 1; size <= 105; ++size) {
    // Multiples of 3 go in the root, sizes ≡1 mod 3 in a/, and sizes ≡2 mod 3 in a/b/. That puts
    // 35 files at each level and 5565 bytes in all.
    const std::string folder = size % 3 == 0 ? "" : size % 3 == 1 ? "a/" : "a/b/";
    dir.WriteFile("tree/" + folder + "f" + std::to_string(size), std::string(size, 'x'));
    total += size;
  }
  BiggestFilesPage& page = OpenPage();
  // The folder is typed with a trailing slash, and the model's root is shown without it.
  page.FolderEdit()->setText(QString::fromStdString(root + "/"));
  page.findChild<QPushButton*>("ScanButton")->click();
  ASSERT_TRUE(WaitFor([&] { return !page.Busy(); }));
  // After the scan the busy timer is stopped and the busy frame is reset to -1.
  EXPECT_FALSE(page.Timer2()->isActive());
  EXPECT_EQ(page.Top100Model()->BusyFrame(), -1);

  const SizeTreeModel& top = *page.Top100Model();
  const QModelIndex top_root = top.index(0, 0);
  EXPECT_EQ(top.data(top_root, Qt::DisplayRole).toString().toStdString(), root);
  // The root's children column counts the files of every level, so it shows 105, not 35.
  EXPECT_EQ(top.data(top.index(0, SizeTreeModel::kChildren), Qt::DisplayRole).toString(), "105");
  EXPECT_EQ(top.data(top.index(0, SizeTreeModel::kSize), Qt::ToolTipRole).toString(),
            QString::number(total));
  // Only the hundred biggest files are listed, largest first, so sizes 105 down to 6 and row 99 is
  // 6.
  ASSERT_EQ(top.rowCount(top_root), 100);
  const auto cell = [&](int row, int column, int role = Qt::DisplayRole) {
    return top.data(top.index(row, column, top_root), role).toString();
  };
  EXPECT_EQ(cell(0, SizeTreeModel::kName), "f105");
  EXPECT_EQ(cell(0, SizeTreeModel::kSize, Qt::ToolTipRole), "105");
  // 105 of 5565 is about 1.9%, shown as 2%.
  EXPECT_EQ(cell(0, SizeTreeModel::kPercent), "2%");     // 105 of 5565
  // Names are relative to the scanned root, with their folders included.
  EXPECT_EQ(cell(1, SizeTreeModel::kName), "a/b/f104");  // 104 % 3 == 2
  EXPECT_EQ(cell(99, SizeTreeModel::kSize, Qt::ToolTipRole), "6");
  EXPECT_EQ(top.parent(top.index(5, 0, top_root)), top_root);

  // The pie: ten files, the rest of the hundred, and the five smallest files as the others.
  const auto slices = Slices(*page.TopPie());
  // Ten slices for the ten biggest files, one for sizes 95 down to 6, and one for the five files
  // outside the hundred.
  ASSERT_EQ(slices.size(), 12u);
  EXPECT_TRUE(slices[11].first.startsWith("Other files")) << slices[11].first.toStdString();
  EXPECT_EQ(slices[11].second, 1 + 2 + 3 + 4 + 5);

  // The size tree: the root with its two folders below.
  const SizeTreeModel& list = *page.FileListModel();
  const TSizeNode& tree = list.Tree();
  EXPECT_EQ(tree.FileCount, 105);
  // The two folders are a and a/b, both counted in the root's totals.
  EXPECT_EQ(tree.FolderCount, 2);
  EXPECT_EQ(tree.Size, total);
  ASSERT_EQ(list.rowCount(), 1);
  const QModelIndex list_root = list.index(0, 0);
  // The root row shows one child row for each child of the tree's root node.
  EXPECT_EQ(list.rowCount(list_root), static_cast<int>(tree.Children.size()));

  page.CopyTop100();
  const QString copied = QApplication::clipboard()->text();
  EXPECT_TRUE(copied.startsWith(
      QString::fromStdString("Root Folder: " + root + "\r\nfile\t105\t2%\tf105\t\r\n")))
      << copied.toStdString();
  // One header line plus one line per listed file gives 101 CRLFs.
  EXPECT_EQ(copied.count("\r\n"), 101);
  page.CopyFileList();
  EXPECT_TRUE(QApplication::clipboard()->text().startsWith(
      QString::fromStdString("Root Folder: " + root + "\t2 folders, \t105 files\r\n")));

  // The Top 100 into a file: UTF-16 without a byte-order mark.
  ASSERT_TRUE(page.SaveTop100(QString::fromStdString(dir / "top.txt")));
  // The saved file must be exactly the UTF-16LE bytes of the copied text, with no mark in front.
  EXPECT_EQ(dir.ReadFile("top.txt"), text::Utf16ToLeBytes(copied.toStdU16String()));
}

TEST_F(BiggestFilesTest, AFolderThatIsNotThereIsToldAndNothingStarts) {
  BiggestFilesPage& page = OpenPage();
  page.FolderEdit()->setText(QString::fromStdString(dir / "missing"));
  // Scan is called directly; a missing folder must be reported before any analysis is made.
  page.Scan();
  EXPECT_FALSE(page.Busy());
  ASSERT_EQ(dialogs.told.size(), 1);
  EXPECT_TRUE(dialogs.told[0].startsWith(QString::fromStdString(dir / "missing")));
  EXPECT_EQ(page.Analysis(), nullptr);
}

TEST_F(BiggestFilesTest, EscapeStopsTheScanAndKeepsWhatWasFound) {
  ManyFiles(dir / "many", 100, 200);
  // One 1000-byte file at the top sits among the 20000 empty ones.
  dir.WriteFile("many/big", std::string(1000, 'x'));
  BiggestFilesPage& page = OpenPage();
  page.FolderEdit()->setText(QString::fromStdString(dir / "many"));
  page.Scan();
  ASSERT_TRUE(page.Busy());
  // Timer2 turns the busy icon of the Top 100 while the scan runs.
  EXPECT_TRUE(page.Timer2()->isActive());
  // The busy icon advances every 200 ms.
  EXPECT_EQ(page.Timer2()->interval(), 200);
  EXPECT_GE(page.Top100Model()->BusyFrame(), 0);
  // Scan is disabled while a scan runs so a second one cannot start.
  EXPECT_FALSE(page.findChild<QPushButton*>("ScanButton")->isEnabled());

  QTest::keyClick(&page, Qt::Key_Escape);
  ASSERT_TRUE(WaitFor([&] { return !page.Busy(); }));
  // Fewer than all 20001 files were counted, so the scan really stopped early; the partial
  // analysis stays readable.
  EXPECT_LT(page.Analysis()->TopFiles().FileCount, 100 * 200 + 1);
  EXPECT_FALSE(page.Timer2()->isActive());
  EXPECT_EQ(page.Top100Model()->BusyFrame(), -1);
  EXPECT_TRUE(page.findChild<QPushButton*>("ScanButton")->isEnabled());
  // With the scan over, Scan is enabled again and Terminate is disabled.
  EXPECT_FALSE(page.findChild<QPushButton*>("TerminateButton")->isEnabled());
}

TEST_F(BiggestFilesTest, ClosingTheWindowStopsBothWalks) {
  ManyFiles(dir / "many", 100, 200);
  auto job = MoveJob(dir / "many", archive);
  StatisticsPanel& panel = OpenView({job.get()});
  // Both pages start walking the 20000 files at once.
  panel.Charts()->ShowStatistics();
  panel.BiggestFiles()->FolderEdit()->setText(QString::fromStdString(dir / "many"));
  panel.BiggestFiles()->Scan();
  ASSERT_TRUE(panel.Charts()->Busy());
  ASSERT_TRUE(panel.BiggestFiles()->Busy());
  // The pages end their workers as they go; what the workers still hand over finds them gone.
  CloseForm();
  // The events that arrive after the close are served. The test has no expectations, so it passes
  // by not crashing.
  QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
}

}  // namespace
}  // namespace bramble::testing
