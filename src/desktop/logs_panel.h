#pragma once
// The Logs page: the jobs' log records as a table with the time, job and action filters, marks,
// and the restore of marked rows. Reading the logs runs on a worker thread behind a small modal
// progress window; the rows reach the window through the main loop.

#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/control/main_loop.h"
#include "core/logs/log_settings.h"
#include "core/logview/log_table.h"
#include "core/logview/result_rows.h"

class QAction;
class QComboBox;
class QDialog;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableView;

namespace bramble {

class LogTableModel;
class TArchivatorList;
class UserDialogs;

// What the page reads and where a restore may write, asked each time it is needed.
struct TLogSource {
  TLogSettings Settings;
  std::vector<std::string> WorkFolders;  // every job's, in list order
  // The work folders and destinations of the jobs: the only places a row's paths count.
  std::vector<std::string> Folders;
  const TArchivatorList* Archivators = nullptr;  // not owned; may be null
};

class LogsPanel final : public QWidget {
  Q_OBJECT

 public:
  LogsPanel(MainLoop& loop, UserDialogs& dialogs, std::function<TLogSource()> source,
            QWidget* parent = nullptr);
  ~LogsPanel() override;
  LogsPanel(const LogsPanel&) = delete;
  LogsPanel& operator=(const LogsPanel&) = delete;

  // Fills the job filter: "All kept folders", then every job's work folder (the window does
  // this each time it opens the page).
  void FillJobFilter();
  // "Show": reads the logs with the current filters (nothing while no job exists).
  void ShowLogs();
  // A read or a sort runs on the worker.
  bool Busy() const { return worker_.joinable(); }
  // A click on a column title: sorts the rows by the column's key on the worker, behind the
  // window "Sorting" whose "X" stops it (the rows then stay as they were).
  void SortBy(int column);

  // "Mark / Unmark" on the selected rows.
  void ToggleMarks();
  // "Restore File" (and "... and Delete Source") on the current row.
  void RestoreCurrent(bool delete_source);
  // "Restore All Marked Files" (and "... and Delete Source").
  void RestoreMarked(bool delete_source);
  // The rows of the last result window.
  const std::vector<TResultRow>& LastResults() const { return results_; }

  LogTableModel* Model() const { return model_; }
  QTableView* Table() const { return table_; }
  QComboBox* TimeFilter() const { return time_filter_; }
  QComboBox* JobFilter() const { return job_filter_; }
  QComboBox* ActionFilter() const { return action_filter_; }
  // The progress window while the logs are read or sorted, else null.
  QDialog* ProgressWindow() const { return progress_; }

  void ApplyTexts();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 signals:
  // The rows are in the table (also after a cancelled read).
  void LogsShown();

 private:
  // Shared with the worker: whether the page still exists and what the user asked of it.
  struct LoadState {
    std::atomic<bool> alive{true};
    std::atomic<bool> cancel_clicked{false};
  };

  void CreateLayout();
  void CreateActions();
  void OpenProgress(const QString& title, const QString& button);
  void ShowProgress(const QString& text, int percent);
  void FinishLoad(std::shared_ptr<TLogTable> rows);
  // Joins the worker, closes the progress window and shows `rows`.
  void ShowRows(TLogTable rows);
  void UpdateActions();
  void ShowResults(const std::vector<std::string>& lines);

  MainLoop& loop_;
  UserDialogs& dialogs_;
  std::function<TLogSource()> source_;
  LogTableModel* model_ = nullptr;
  QTableView* table_ = nullptr;
  QComboBox* time_filter_ = nullptr;
  QComboBox* job_filter_ = nullptr;
  QComboBox* action_filter_ = nullptr;
  QPushButton* show_button_ = nullptr;
  QLabel* time_label_ = nullptr;
  QLabel* job_label_ = nullptr;
  QLabel* action_label_ = nullptr;
  QAction* mark_ = nullptr;
  QAction* restore_file_ = nullptr;
  QAction* restore_file_delete_ = nullptr;
  QAction* restore_marked_ = nullptr;
  QAction* restore_marked_delete_ = nullptr;
  QDialog* progress_ = nullptr;
  QLabel* progress_label_ = nullptr;
  QProgressBar* progress_bar_ = nullptr;
  std::shared_ptr<LoadState> state_ = std::make_shared<LoadState>();
  std::thread worker_;
  std::atomic<bool> worker_running_{false};
  std::vector<TResultRow> results_;
};

}  // namespace bramble
