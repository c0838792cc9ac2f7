/*
 * Checks the job grid against a live job manager running on a Qt main loop: the cells, colours and
 * icons of each row, updates after changes, the detailed view, the animation of running and queued
 * jobs, focus highlighting, clicks, double clicks, dropped folders, removed rows and sorting. The
 * fixture installs the loop, builds the manager and makes every worker wait on a gate at its first
 * scanned file, so a started job keeps running until a test opens the gate. Teardown opens the
 * gate first, then drops the grid, then the manager, and clears the main loop last. Helpers read
 * cells through the model by role.
 */
#include "desktop/keep_file_string_grid.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QHeaderView>
#include <QImage>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "core/control/process_main_loop.h"
#include "desktop/job_grid_model.h"
#include "desktop/qt_main_loop.h"
#include "support/temp_dir.h"

namespace bramble {
namespace {

using namespace std::chrono_literals;

// Holds every job's worker at its first file until the test opens the gate; the scanned-file
// event comes on the worker's thread, so waiting there keeps the job running.
class Gate {
 public:
  // The predicate form returns at once if the gate was opened before the call and is not fooled by
  // spurious wakeups.
  void Wait() {
    std::unique_lock lock(mutex_);
    opened_.wait(lock, [&] { return open_; });
  }
  // The flag is set under the mutex, so a worker that is checking the predicate cannot miss it.
  // notify_all releases every blocked worker, since several jobs may be waiting at once.
  void Open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    opened_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable opened_;
  // Nothing sets this back to false, so once the gate is opened every later Wait returns at once.
  bool open_ = false;
};

// Column indices of the grid's model, in the header order that the first test checks.
constexpr int kStatus = 0, kFolder = 1, kKeep = 2, kDate = 3, kSettings = 4, kDestination = 5,
              kMask = 6, kIgnore = 7;

class KeepFileStringGridTest : public ::testing::Test {
 protected:
  // The main loop is installed before the manager is built, because the manager takes the loop.
  // From then on, each scanned file blocks its worker on the gate.
  KeepFileStringGridTest() {
    SetMainLoop(&loop);
    manager = std::make_unique<TKeepFiles>(loop);
    manager->OnScanedFile = [this](TKeepFileItem&, const std::string&) { gate.Wait(); };
  }
  // The gate is opened first, so no worker is left blocked when the grid and the manager are torn
  // down. The grid goes before the manager it was built on, and the main loop is cleared only
  // after both.
  ~KeepFileStringGridTest() override {
    gate.Open();
    grid.reset();
    manager.reset();
    SetMainLoop(nullptr);
  }

  // A job on its own folder (made under the test folder, holding one file).
  TKeepFileItem& AddJob(const std::string& folder, const std::string& description) {
    // One file in the folder gives the worker something to scan, so a started job stops at the
    // gate.
    dir.WriteFile(folder + "/a.txt", "x");
    // Add returns the new item's index, which is used here to get a reference to the job.
    TKeepFileItem& job = manager->Items()[manager->Items().Add()];
    job.SetStartFolder(dir / folder);
    job.Description = description;
    return job;
  }

  // The grid, shown, so that rows have places on the screen.
  TKeepFileStringGrid& ShowGrid() {
    grid = std::make_unique<TKeepFileStringGrid>(*manager);
    // The width leaves room for all eight columns, so that later clicks and pixel reads land
    // inside the cells they aim at.
    grid->resize(900, 300);
    grid->show();
    // Until the window is exposed, visualRect and viewport grabs would not match what is on the
    // screen.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
    return *grid;
  }

  QVariant Cell(int row, int column, int role = Qt::DisplayRole) const {
    return grid->model()->index(row, column).data(role);
  }
  QStringList Icons(int row, int column) const {
    return Cell(row, column, TJobGridModel::kIconNamesRole).toStringList();
  }
  QPoint CellCenter(int row, int column) const {
    return grid->visualRect(grid->model()->index(row, column)).center();
  }

  // A job has fully ended only when it is no longer started and holds no thread.
  static bool Idle(const TKeepFileItem& job) { return !job.Started() && job.Thread() == nullptr; }

  // Members are destroyed in reverse order, so the temporary folder outlives the loop, the manager
  // and the grid.
  testing::TempDir dir;
  QtMainLoop loop;
  Gate gate;
  std::unique_ptr<TKeepFiles> manager;
  std::unique_ptr<TKeepFileStringGrid> grid;
};

// The three jobs cover the move, copy and report actions, the three file dates and each of the
// options. The keep dates read 14 as "2 weeks", -90 as "90 minutes" and 1 as "1 days".
TEST_F(KeepFileStringGridTest, RowsShowTheJobsCellsColoursAndIcons) {
  TKeepFileItem& move = AddJob("move", "Downloads");
  move.SetDestination("/srv/old");
  move.SetKeepDate(14);
  TKeepFileItem& copy = AddJob("copy", "Photos");
  copy.SetDoIt(TKeepFileAction::afCopy);
  copy.SetDestination("/mnt/backup");
  copy.SetKeepDate(-90);
  copy.SetFileDate(TFileTimeType::ftLastWriteTime);
  copy.SetZiping(true);
  copy.SetIncludeSubFolders(true);
  copy.SetEnabled(false);
  TKeepFileItem& report = AddJob("report", "Logs");
  report.SetDoIt(TKeepFileAction::afReport);
  report.SetFileMask("*.log");
  report.SetKeepDate(1);
  report.SetFileDate(TFileTimeType::ftLastAccessTime);
  report.SetKeepSubfoldersStructure(false);
  report.AddIgnore("keep.log");
  report.AddEmptyFolderIgnore(dir / "report/x");
  // The grid is built only after the jobs are set up, so the first read of each row already sees
  // the final settings.
  ShowGrid();

  ASSERT_EQ(grid->model()->rowCount(), 3);
  ASSERT_EQ(grid->model()->columnCount(), 8);
  const QStringList headers = {"Status",   "Description", "Keep",      "Date",
                               "Settings", "Destination", "File mask", "Ignore List"};
  for (int column = 0; column < 8; ++column) {
    EXPECT_EQ(grid->model()->headerData(column, Qt::Horizontal).toString(), headers[column]);
  }
  EXPECT_FALSE(grid->horizontalHeader()->isHidden());

  const struct {
    QStringList texts;  // folder, keep, destination, mask, ignore list
    QStringList status, date, settings, action;
    QColor color;
  } rows[] = {
      {{"Downloads", "2 weeks", "Move to /srv/old", "*.*", "Empty"},
       {"status_enabled"},
       {"date_creation"},
       {"option_keep_subfolder_structure"},
       {"action_move"},
       QColor(0, 0, 255)},
      {{"Photos", "90 minutes", "Copy to /mnt/backup", "*.*", "Empty"},
       {"status_disabled"},
       {"date_last_write"},
       {"option_zip", "option_include_subfolders", "option_keep_subfolder_structure"},
       {"action_copy"},
       QColor(0, 0, 128)},
      {{"Logs", "1 days", "Report", "*.log", "1 files & 1 empty folders"},
       {"status_enabled"},
       {"date_last_access"},
       {},
       {"action_report"},
       QColor(144, 144, 144)},
  };
  for (int row = 0; row < 3; ++row) {
    const auto& expected = rows[row];
    SCOPED_TRACE(row);
    EXPECT_EQ((QStringList{Cell(row, kFolder).toString(), Cell(row, kKeep).toString(),
                           Cell(row, kDestination).toString(), Cell(row, kMask).toString(),
                           Cell(row, kIgnore).toString()}),
              expected.texts);
    // The status column shows only an icon and has no text.
    EXPECT_EQ(Cell(row, kStatus).toString(), "");
    EXPECT_EQ(Icons(row, kStatus), expected.status);
    EXPECT_EQ(Icons(row, kDate), expected.date);
    EXPECT_EQ(Icons(row, kSettings), expected.settings);
    EXPECT_EQ(Icons(row, kDestination), expected.action);
    // The mask column never carries an icon.
    EXPECT_TRUE(Icons(row, kMask).isEmpty());
    for (int column = 0; column < 8; ++column) {
      // One foreground colour holds for all columns of a row, and the background alternates by row
      // parity: white on even rows, F8F8F9 on odd rows.
      EXPECT_EQ(Cell(row, column, Qt::ForegroundRole).value<QColor>(), expected.color) << column;
      EXPECT_EQ(Cell(row, column, Qt::BackgroundRole).value<QColor>(),
                row % 2 == 0 ? QColor(255, 255, 255) : QColor(0xF8, 0xF8, 0xF9))
          << column;
    }
  }
}

TEST_F(KeepFileStringGridTest, AChangedJobIsShownAtOnceAndDescriptionsAfterRefresh) {
  TKeepFileItem& job = AddJob("a", "First");
  ShowGrid();
  QSignalSpy changed(grid->model(), &QAbstractItemModel::dataChanged);
  // Changing the action sends a notice, so the cell shows the new value without a refresh and the
  // model emits dataChanged.
  job.SetDoIt(TKeepFileAction::afDelete);
  EXPECT_EQ(Cell(0, kDestination).toString(), "Delete");
  EXPECT_EQ(Cell(0, kDestination, Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));
  EXPECT_EQ(Icons(0, kDestination), QStringList{"action_delete"});
  EXPECT_FALSE(changed.isEmpty());

  // The description has no notice of its own: the editor asks the grid to read it again.
  job.Description = "Second";
  EXPECT_EQ(Cell(0, kFolder).toString(), "First");
  // Refresh makes the grid read every job again, which picks up the new description.
  grid->Refresh();
  EXPECT_EQ(Cell(0, kFolder).toString(), "Second");
}

TEST_F(KeepFileStringGridTest, DetailedViewShowsTheFoldersUnderTheirOwnHeader) {
  AddJob("one", "First job");
  ShowGrid();
  QSignalSpy header(grid->model(), &QAbstractItemModel::headerDataChanged);
  EXPECT_FALSE(grid->Detailed());

  // The detailed view swaps the content and the header of the folder column together, and emits
  // exactly one headerDataChanged.
  grid->SetDetailed(true);
  EXPECT_TRUE(grid->Detailed());
  EXPECT_EQ(grid->model()->headerData(kFolder, Qt::Horizontal).toString(), "Folder to purge");
  EXPECT_EQ(Cell(0, kFolder).toString(), QString::fromStdString(dir / "one"));
  EXPECT_EQ(header.count(), 1);

  grid->SetDetailed(false);
  EXPECT_EQ(grid->model()->headerData(kFolder, Qt::Horizontal).toString(), "Description");
  EXPECT_EQ(Cell(0, kFolder).toString(), "First job");
}

TEST_F(KeepFileStringGridTest, RunningJobsAnimateAndQueuedJobsShowTheirPlace) {
  // Jobs start by turns, one at a time: the first runs and holds at the gate, while the second and
  // third queue behind it.
  manager->SetStartByTurns(true);
  manager->SetStartMaxAtOnce(1);
  TKeepFileItem& first = AddJob("first", "First");
  TKeepFileItem& second = AddJob("second", "Second");
  TKeepFileItem& third = AddJob("third", "Third");
  first.SetDoIt(TKeepFileAction::afReport);
  second.SetDoIt(TKeepFileAction::afReport);
  third.SetDoIt(TKeepFileAction::afReport);
  ShowGrid();
  first.Start();
  second.Start();
  third.Start();
  ASSERT_TRUE(first.Started());
  ASSERT_TRUE(third.StartWaiting());

  // Joining the queue comes without a notice: the next tick shows it.
  grid->AdvanceAnimation();
  // The running job's frame counts down from 2 here to 1 on the next tick. The queued jobs show
  // their place in the queue, and the running job has 0.
  EXPECT_EQ(Icons(0, kStatus), QStringList{"status_running_2"});
  EXPECT_EQ(Icons(1, kStatus), QStringList{"status_waiting"});
  EXPECT_EQ(Icons(2, kStatus), QStringList{"status_waiting"});
  EXPECT_EQ(Cell(0, kStatus, TJobGridModel::kQueueNumberRole).toInt(), 0);
  EXPECT_EQ(Cell(1, kStatus, TJobGridModel::kQueueNumberRole).toInt(), 1);
  EXPECT_EQ(Cell(2, kStatus, TJobGridModel::kQueueNumberRole).toInt(), 2);
  // The number belongs to the status cell only.
  EXPECT_EQ(Cell(1, kFolder, TJobGridModel::kQueueNumberRole).toInt(), 0);

  QSignalSpy changed(grid->model(), &QAbstractItemModel::dataChanged);
  grid->AdvanceAnimation();
  EXPECT_EQ(Icons(0, kStatus), QStringList{"status_running_1"});
  // A tick redraws only the rows whose status animates, so the two waiting rows send no
  // dataChanged.
  ASSERT_EQ(changed.count(), 1);  // only the running job's row was drawn anew
  EXPECT_EQ(changed[0][0].value<QModelIndex>().row(), 0);

  // The queue number is drawn in green over the waiting icon.
  grid->viewport()->repaint();
  const QImage image = grid->viewport()->grab().toImage();
  const QRect status = grid->visualRect(grid->model()->index(1, kStatus));
  bool green = false;
  for (int y = status.top(); y <= status.bottom() && !green; ++y) {
    for (int x = status.left(); x <= status.right() && !green; ++x) {
      const QColor pixel = image.pixelColor(x, y);
      // A pixel that is clearly green, with a strong green channel and weak red and blue, counts
      // as the drawn number.
      green = pixel.green() > 100 && pixel.red() < 60 && pixel.blue() < 60;
    }
  }
  EXPECT_TRUE(green);

  // Opening the gate lets each held worker go on. The queued jobs then run in turn, so waiting up
  // to 60000 ms gives all three time to finish.
  gate.Open();
  ASSERT_TRUE(QTest::qWaitFor([&] { return Idle(first) && Idle(second) && Idle(third); }, 60000));
  // The end of each run is told: no tick is needed to show the jobs idle again.
  for (int row = 0; row < 3; ++row) {
    EXPECT_EQ(Icons(row, kStatus), QStringList{"status_enabled"}) << row;
    EXPECT_EQ(Cell(row, kStatus, TJobGridModel::kQueueNumberRole).toInt(), 0) << row;
  }
}

// The selected row takes the palette's highlight colour only while the grid has focus. Without
// focus it falls back to its own background, F8F8F9 on odd row 1, and the selection itself stays.
TEST_F(KeepFileStringGridTest, CurrentRowIsHighlightedOnlyWhileTheGridHasTheFocus) {
  AddJob("a", "A");
  AddJob("b", "B");
  ShowGrid();
  grid->SelectRow(1);
  grid->activateWindow();
  grid->setFocus();
  ASSERT_TRUE(QTest::qWaitForWindowActive(grid.get()));
  ASSERT_TRUE(QTest::qWaitFor([&] { return grid->hasFocus(); }));

  // A point of the mask column right of its short text shows the row's own background.
  const auto background = [&](int row) {
    const QRect cell = grid->visualRect(grid->model()->index(row, kMask));
    grid->viewport()->repaint();
    // The mask text "*.*" is short, so a point two pixels inside the cell's right edge shows only
    // the background.
    return grid->viewport()->grab().toImage().pixelColor(cell.right() - 2, cell.center().y());
  };
  const QColor highlight = grid->palette().color(QPalette::Active, QPalette::Highlight);
  EXPECT_EQ(background(1), highlight);
  EXPECT_EQ(background(0), QColor(255, 255, 255));

  grid->clearFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !grid->hasFocus(); }));
  EXPECT_EQ(background(1), QColor(0xF8, 0xF8, 0xF9));
  EXPECT_EQ(grid->SelectedRow(), 1);
}

// A plain click only makes the row current. A Ctrl+click also toggles the job's own Selected mark,
// which is shown in bold and is kept by jobs that are no longer current.
TEST_F(KeepFileStringGridTest, ClickSelectsAndCtrlClickAlsoFlipsTheJobsMark) {
  TKeepFileItem& a = AddJob("a", "A");
  TKeepFileItem& b = AddJob("b", "B");
  ShowGrid();
  QSignalSpy current(grid.get(), &TKeepFileStringGrid::CurrentRowChanged);

  // A shown grid may already have row 0 current (without a selection); row 1 is new either way.
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, CellCenter(1, kFolder));
  EXPECT_EQ(grid->SelectedRow(), 1);
  EXPECT_EQ(grid->SelectedItem(), &b);
  EXPECT_FALSE(b.Selected());
  // CurrentRowChanged fires once per change and carries the new row.
  ASSERT_EQ(current.count(), 1);
  EXPECT_EQ(current[0][0].toInt(), 1);

  QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ControlModifier, CellCenter(0, kMask));
  EXPECT_TRUE(a.Selected());
  EXPECT_FALSE(b.Selected());
  EXPECT_EQ(grid->SelectedItem(), &a);
  EXPECT_TRUE(Cell(0, kFolder, Qt::FontRole).value<QFont>().bold());
  EXPECT_EQ(current.count(), 2);

  QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ControlModifier, CellCenter(1, kMask));
  EXPECT_TRUE(b.Selected());
  EXPECT_TRUE(a.Selected());  // the mark stays on jobs no longer current
  EXPECT_EQ(grid->SelectedItem(), &b);

  // A second Ctrl+click takes the mark away but leaves the row selected.
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ControlModifier, CellCenter(1, kMask));
  EXPECT_FALSE(b.Selected());
  EXPECT_EQ(grid->SelectedRow(), 1);
  EXPECT_TRUE(grid->selectionModel()->isRowSelected(1, QModelIndex()));
  EXPECT_FALSE(Cell(1, kFolder, Qt::FontRole).value<QFont>().bold());
}

TEST_F(KeepFileStringGridTest, DoubleClicksAskToStartStopEditOrAdd) {
  AddJob("a", "A");
  AddJob("b", "B");
  ShowGrid();
  QSignalSpy start_stop(grid.get(), &TKeepFileStringGrid::StartStopRequested);
  QSignalSpy edit(grid.get(), &TKeepFileStringGrid::EditRequested);
  QSignalSpy add(grid.get(), &TKeepFileStringGrid::AddRequested);
  // The rectangle of the last row gives a point 20 pixels below all the jobs.
  const QRect last = grid->visualRect(grid->model()->index(1, kFolder));

  const struct {
    const char* where;
    QPoint point;
    // A row of -1 means that signal is not expected.
    int start_stop_row, edit_row, adds;
  } cases[] = {
      {"status of row 0", CellCenter(0, kStatus), 0, -1, 0},
      {"status of row 1", CellCenter(1, kStatus), 1, -1, 0},
      {"folder of row 1", CellCenter(1, kFolder), -1, 1, 0},
      {"ignore list of row 0", CellCenter(0, kIgnore), -1, 0, 0},
      {"below the last job", QPoint(last.center().x(), last.bottom() + 20), -1, -1, 1},
  };
  for (const auto& c : cases) {
    start_stop.clear();
    edit.clear();
    add.clear();
    // A double click on the status column asks to start or stop that row, a double click on any
    // other cell asks to edit it, and a double click below the rows asks for a new job.
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, c.point);
    EXPECT_EQ(start_stop.count(), c.start_stop_row < 0 ? 0 : 1) << c.where;
    EXPECT_EQ(edit.count(), c.edit_row < 0 ? 0 : 1) << c.where;
    EXPECT_EQ(add.count(), c.adds) << c.where;
    // The row checks run only when a signal came, so a missing signal fails only the count check
    // above.
    if (c.start_stop_row >= 0 && !start_stop.isEmpty()) {
      EXPECT_EQ(start_stop[0][0].toInt(), c.start_stop_row) << c.where;
    }
    if (c.edit_row >= 0 && !edit.isEmpty()) {
      EXPECT_EQ(edit[0][0].toInt(), c.edit_row) << c.where;
    }
  }
}

TEST_F(KeepFileStringGridTest, DoubleClickOnAnEmptyGridAsksForANewJob) {
  ShowGrid();
  QSignalSpy add(grid.get(), &TKeepFileStringGrid::AddRequested);
  // With no rows at all, any point in the viewport is below the last job.
  QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(50, 20));
  EXPECT_EQ(add.count(), 1);
}

TEST_F(KeepFileStringGridTest, DroppedFoldersAndFilesBecomeDisabledJobs) {
  AddJob("existing", "Existing");
  const std::string folder = dir / "dropped folder";
  const std::string file = dir.WriteFile("holder/report.txt", "x");
  dir.WriteFile("dropped folder/keep.txt", "x");
  ShowGrid();
  int changes = 0;
  manager->OnChange = [&](TKeepFiles&) { ++changes; };

  QMimeData mime;
  // Of the four URLs, only the existing folder and the existing file count. The web URL and the
  // missing path are skipped.
  mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(folder)),
                QUrl::fromLocalFile(QString::fromStdString(file)),
                QUrl("https://example.invalid/page"),
                QUrl::fromLocalFile(QString::fromStdString(dir / "gone"))});
  const QPoint at = CellCenter(0, kFolder);
  QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(grid->viewport(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(grid->viewport(), &drop);
  EXPECT_TRUE(drop.isAccepted());

  ASSERT_EQ(manager->Items().Count(), 3);
  EXPECT_EQ(manager->Items()[1].StartFolder(), folder);
  // A dropped file becomes a job on the folder that holds it.
  EXPECT_EQ(manager->Items()[2].StartFolder(), dir / "holder");
  for (int i = 1; i < 3; ++i) {
    EXPECT_FALSE(manager->Items()[i].Enabled()) << i;
    // Each job made from a drop starts disabled, with a keep date of 1.
    EXPECT_EQ(manager->Items()[i].KeepDate(), 1) << i;
  }
  // One change notice covers the whole drop, not one per job added.
  EXPECT_EQ(changes, 1);  // one notice for the whole drop
  ASSERT_EQ(grid->model()->rowCount(), 3);
  EXPECT_EQ(Icons(2, kStatus), QStringList{"status_disabled"});
  grid->SetDetailed(true);
  EXPECT_EQ(Cell(2, kFolder).toString(), QString::fromStdString(dir / "holder"));
}

// With no local path in the data, the drag enter is refused. A drop that is sent anyway still adds
// no job.
TEST_F(KeepFileStringGridTest, DragOfNothingLocalIsRefusedAndAddsNoJob) {
  ShowGrid();
  QMimeData mime;
  mime.setUrls({QUrl("https://example.invalid/page")});
  mime.setText("plain text");
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(grid->viewport(), &enter);
  EXPECT_FALSE(enter.isAccepted());
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(grid->viewport(), &drop);
  EXPECT_EQ(manager->Items().Count(), 0);
}

TEST_F(KeepFileStringGridTest, RemovingRowsMovesTheSelectionUpAndTellsIt) {
  AddJob("a", "A");
  AddJob("b", "B");
  AddJob("c", "C");
  ShowGrid();
  grid->SelectRow(2);
  QSignalSpy current(grid.get(), &TKeepFileStringGrid::CurrentRowChanged);

  // Deleting the current last row moves the current row up to the new last row, and
  // CurrentRowChanged reports that row.
  manager->Items().Delete(2);
  EXPECT_EQ(grid->model()->rowCount(), 2);
  EXPECT_EQ(grid->SelectedRow(), 1);
  EXPECT_EQ(grid->SelectedItem(), &manager->Items()[1]);
  ASSERT_EQ(current.count(), 1);
  EXPECT_EQ(current[0][0].toInt(), 1);

  // The current job removed from the middle: the job that takes its place becomes current.
  grid->SelectRow(0);
  current.clear();
  // After this delete, row 0 holds the job that was in row 1, and it becomes current in its place.
  manager->Items().Delete(0);
  EXPECT_EQ(grid->SelectedRow(), 0);
  EXPECT_EQ(Cell(0, kFolder).toString(), "B");
  EXPECT_EQ(current.count(), 1);

  manager->Items().Delete(0);
  EXPECT_EQ(grid->model()->rowCount(), 0);
  // Once no rows are left, SelectedRow reads -1, SelectedItem is null, and the last signal carries
  // -1.
  EXPECT_EQ(grid->SelectedRow(), -1);
  EXPECT_EQ(grid->SelectedItem(), nullptr);
  ASSERT_FALSE(current.isEmpty());
  EXPECT_EQ(current.back()[0].toInt(), -1);
}

TEST_F(KeepFileStringGridTest, SortingKeepsTheCurrentJobCurrent) {
  AddJob("c", "C");
  TKeepFileItem& b = AddJob("b", "B");
  AddJob("a", "A");
  ShowGrid();
  grid->SelectRow(1);
  // The grid follows the current job by identity rather than by row, so a sort moves the current
  // row with the job.
  manager->SortItemsByColumn(kFolder);  // by start folder: a, b, c
  EXPECT_EQ(Cell(0, kFolder).toString(), "A");
  EXPECT_EQ(grid->SelectedItem(), &b);
  EXPECT_EQ(grid->SelectedRow(), 1);

  // The folder "0" sorts before "a", so the next sort puts this job first and moves B from row 1
  // to row 2.
  TKeepFileItem& d = AddJob("0", "D");  // appended last, outside the sort order
  EXPECT_EQ(grid->model()->rowCount(), 4);
  EXPECT_EQ(grid->SelectedItem(), &b);
  manager->SortItemsByColumn(kFolder);
  EXPECT_EQ(grid->SelectedItem(), &b);
  EXPECT_EQ(grid->SelectedRow(), 2);
  EXPECT_EQ(&manager->Items()[0], &d);
}

}  // namespace
}  // namespace bramble
