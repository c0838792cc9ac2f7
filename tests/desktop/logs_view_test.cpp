// The Logs view of the main window on the log a job run from the window wrote.

#include <fcntl.h>
#include <sys/stat.h>

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QTableView>
#include <ctime>
#include <fstream>
#include <sstream>

#include "desktop/keep_file_string_grid.h"
#include "desktop/log_table_model.h"
#include "desktop/logs_panel.h"
#include "main_form_fixture.h"

namespace bramble::testing {
namespace {

class LogsViewTest : public MainFormFixture {
 protected:
  LogsViewTest() { WriteSettings(); }
};

std::string Content(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

TEST_F(LogsViewTest, AFileMovedByAJobRunComesBackFromTheLogsView) {
  // The length 13 is required because the literal holds an embedded NUL: "old content" is 11
  // bytes, plus the NUL and the 0xff byte, and without the count the string would end at the NUL.
  const std::string content("old content\0\xff", 13);
  const std::string old_file = dir.WriteFile("work1/old.txt", content);
  // Access and modification times are both set ten days back, well past the one-day keep period
  // MoveJob gives the job, so the run moves this file.
  const time_t stamp = ::time(nullptr) - 10 * 24 * 3600;
  const struct timespec times[2] = {{stamp, 0}, {stamp, 0}};
  ::utimensat(AT_FDCWD, old_file.c_str(), times, 0);
  auto job = MoveJob(dir / "work1", dir / "archive1");
  job->SetEnabled(true);
  // The second job, left disabled, gives the Logs view's job filter a further entry, which is why
  // the filter is expected to hold three.
  auto other = MoveJob(dir / "work2", dir / "archive2");
  WriteJobList({job.get(), other.get()});
  TForm1& window = OpenForm();
  window.Grid()->SelectRow(0);
  window.Action("ActionStarted")->trigger();
  // Waiting both for the moved file and for the job to leave its started state lets the run finish
  // writing its log before the view reads it.
  ASSERT_TRUE(WaitFor([&] { return QFile::exists(QString::fromStdString(dir / "archive1/old.txt")); }));
  ASSERT_TRUE(WaitFor([&] { return !window.KeepFiles()->Items()[0].Started(); }));
  ASSERT_FALSE(QFile::exists(QString::fromStdString(old_file)));

  window.ShowView(TForm1::kViewLogs);
  auto* logs = window.findChild<LogsPanel*>();
  ASSERT_NE(logs, nullptr);
  EXPECT_EQ(window.CurrentView(), TForm1::kViewLogs);
  ASSERT_EQ(logs->JobFilter()->count(), 3);
  EXPECT_EQ(logs->JobFilter()->itemText(1).toStdString(), window.KeepFiles()->Items()[0].StartFolder());
  logs->JobFilter()->setCurrentIndex(1);
  bool shown = false;
  // The slot is connected before ShowLogs so a LogsShown emitted during that call is still caught.
  QObject::connect(logs, &LogsPanel::LogsShown, [&] { shown = true; });
  logs->ShowLogs();
  ASSERT_TRUE(WaitFor([&] { return shown; }));

  const TLogTable& table = logs->Model()->Table();
  int moved = -1;
  // Every row is scanned and the last row whose action is "Moved" wins; -1 remains when there is
  // none.
  for (std::size_t r = 0; r < table.Rows.size(); ++r) {
    if (table.Rows[r][lcAction] == "Moved") moved = static_cast<int>(r);
  }
  ASSERT_GE(moved, 0);
  EXPECT_EQ(table.Rows[static_cast<std::size_t>(moved)][lcFile], old_file);
  logs->Table()->selectRow(moved);
  window.findChild<QAction*>("ActionKeepLogMark")->trigger();
  // Only the marked moved row counts as restorable.
  ASSERT_EQ(table.MarkedRestorable, 1);
  window.findChild<QAction*>("ActionKeepLogRestoreFileAllMarkAndDelete")->trigger();
  // The batch runs behind its progress window; the result window opens at its end.
  ASSERT_TRUE(WaitFor([&] { return !logs->Busy() && logs->ProgressWindow() == nullptr; }));

  // The byte-for-byte comparison also checks the NUL and 0xff bytes; no overwrite question is
  // expected because the original path is free again.
  EXPECT_EQ(Content(old_file), content);
  EXPECT_FALSE(QFile::exists(QString::fromStdString(dir / "archive1/old.txt")));
  EXPECT_TRUE(dialogs.overwrite_asked.isEmpty());
  ASSERT_EQ(logs->LastResults().size(), 1u);
  EXPECT_EQ(logs->LastResults()[0].Result, "Restored - OK");
}

}  // namespace
}  // namespace bramble::testing
