#pragma once
// The Logs page on real log files: a temporary work folder, a second job's folder and a
// destination, records written by the core's log writer, the clock on a fixed day.

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QTableView>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/logs/keep_file_logger.h"
#include "core/logview/log_filter.h"
#include "core/scan/log_record.h"
#include "core/text/codec.h"
#include "desktop/log_progress_window.h"
#include "desktop/log_table_model.h"
#include "desktop/logs_panel.h"
#include "desktop/qt_main_loop.h"
#include "main_form_fixture.h"
#include "platform/time/clock.h"
#include "support/temp_dir.h"

namespace bramble::testing {

// The clock stands on a Monday at noon.
constexpr LocalDateTime kToday{2024, 5, 20, 12, 0, 0, 0, 1};
constexpr LocalDateTime kLastWeek{2024, 5, 15, 9, 30, 0, 0, 3};
constexpr LocalDateTime kLongAgo{2013, 3, 5, 8, 0, 0, 0, 2};

inline std::string MakeDir(const std::string& path) {
  std::filesystem::create_directories(path);
  return path;
}

// Serves Qt's events until `done` holds; false after a generous time.
inline bool WaitFor(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

inline std::string Content(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

class LogsPanelFixture : public ::testing::Test {
 protected:
  LogsPanelFixture()
      : work(MakeDir(dir / "work")), other(MakeDir(dir / "other")), dest(MakeDir(dir / "dest")) {
    SetLocal(clock, kToday);
    SetClock(&clock);
    settings.LogPath = MakeDir(dir / "logs") + "/";
    settings.LoggingMode = 0;
    jobs = {work, other};
  }
  ~LogsPanelFixture() override {
    panel.reset();
    SetClock(nullptr);
  }

  // Writes a record to the log of `folder` with the core's log writer.
  void Log(const std::string& folder, const LocalDateTime& made, const TLogRecordFields& fields) {
    TKeepFileLogger logger(folder, settings);
    ASSERT_TRUE(logger.AddLog(FormatLogRecord(made, fields)));
  }

  // Appends `lines` to the log of `folder` as they stand, in the writer's encoding.
  void AppendLines(const std::string& folder, const std::vector<std::string>& lines) {
    const std::string log = TKeepFileLogger(folder, settings).FileName();
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    std::ofstream out(log, std::ios::binary | std::ios::app);
    out << text::Utf8ToUtf16Le(text);
  }

  // `count` moved files in the work folder's log, the first the largest.
  void WriteGenerated(int count) {
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i) {
      lines.push_back(
          FormatLogRecord(kToday, {kRecordMoved, work + "/file" + std::to_string(i),
                                   "to file " + dest + "/x", std::to_string(count - i), ""})
              .Text());
    }
    AppendLines(work, lines);
  }

  LogsPanel& Panel() {
    if (!panel) {
      panel = std::make_unique<LogsPanel>(loop, dialogs, [this] {
        return TLogSource{settings, jobs, {work, other, dest}, nullptr};
      });
      panel->resize(900, 500);
      panel->show();
    }
    return *panel;
  }

  // Reads the logs with the filters and waits for the rows.
  const TLogTable& Show(int time = tfAllTime, int action = afAllActions, int job = 0) {
    LogsPanel& logs = Panel();
    logs.FillJobFilter();
    logs.TimeFilter()->setCurrentIndex(time);
    logs.ActionFilter()->setCurrentIndex(action);
    logs.JobFilter()->setCurrentIndex(job);
    bool shown = false;
    auto connection = QObject::connect(&logs, &LogsPanel::LogsShown, [&] { shown = true; });
    logs.ShowLogs();
    EXPECT_TRUE(WaitFor([&] { return shown; }));
    QObject::disconnect(connection);
    return logs.Model()->Table();
  }

  // Triggers `action` and waits until its batch has ended and its window has closed.
  void RunBatch(QAction* action) {
    ASSERT_NE(action, nullptr);
    ASSERT_TRUE(action->isEnabled()) << action->objectName().toStdString();
    action->trigger();
    ASSERT_TRUE(WaitFor([&] { return !panel->Busy() && panel->ProgressWindow() == nullptr; }));
  }

  QAction* Action(const char* name) const { return panel->findChild<QAction*>(name); }

  std::vector<std::string> Column(TLogColumn column) const {
    std::vector<std::string> cells;
    for (const TLogRow& row : panel->Model()->Table().Rows) cells.push_back(row[column]);
    return cells;
  }

  // Selects the rows whose file column is one of `files` and marks them.
  void MarkFiles(const std::vector<std::string>& files) {
    QTableView* table = panel->Table();
    table->clearSelection();
    for (int r = 0; r < panel->Model()->rowCount(); ++r) {
      const std::string& file = panel->Model()->Table().Rows[static_cast<std::size_t>(r)][lcFile];
      if (std::find(files.begin(), files.end(), file) != files.end()) {
        table->selectionModel()->select(panel->Model()->index(r, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
      }
    }
    panel->ToggleMarks();
  }

  TempDir dir;
  const std::string work;
  const std::string other;
  const std::string dest;
  ManualClock clock;
  TLogSettings settings;
  std::vector<std::string> jobs;
  QtMainLoop loop;
  ScriptedDialogs dialogs;
  std::unique_ptr<LogsPanel> panel;
};

}  // namespace bramble::testing
