#pragma once
// The Logs page: the jobs' log records as a table with the time, job and action filters, marks,
// the restore of marked rows and the report actions on them. Reading and sorting the logs run on
// a worker thread behind a small modal progress window; the rows reach the window through the
// main loop. A batch (restore, report action, a mark of many rows) is walked by a worker that
// hands each step to the main thread and waits for it, so that every file operation and every
// change of the table happens there while the progress window stays live.

#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "core/control/main_loop.h"
#include "core/logs/log_settings.h"
#include "core/logview/log_table.h"
#include "core/logview/report_actions.h"
#include "core/logview/result_rows.h"

class QAction;
class QComboBox;
class QIcon;
class QDialog;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableView;
class QToolBar;
class QToolButton;

namespace bramble {

class LogProgressWindow;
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

  // "Mark / Unmark" on the selected rows; more than 200 of them are marked behind the window
  // "Mark preparing".
  void ToggleMarks();
  // "Restore File" (and "... and Delete Source") on the current row.
  void RestoreCurrent(bool delete_source);
  // "Restore All Marked Files" (and "... and Delete Source").
  void RestoreMarked(bool delete_source);
  // A report action on the files of the marked report rows, after the confirmation or the
  // "Copy to ..." / "Move to ..." window; the report button repeats it from then on.
  void RunReport(TReportAction action);
  // "File Attributes" of the current row's file, or of its stored copy ("(Destination)").
  void ShowFileAttributes(bool destination);
  // The rows of the last result window.
  const std::vector<TResultRow>& LastResults() const { return results_; }

  LogTableModel* Model() const { return model_; }
  QTableView* Table() const { return table_; }
  QComboBox* TimeFilter() const { return time_filter_; }
  QComboBox* JobFilter() const { return job_filter_; }
  QComboBox* ActionFilter() const { return action_filter_; }
  QToolButton* ReportButton() const { return report_button_; }
  // The progress window while the logs are read or sorted or a batch runs, else null.
  LogProgressWindow* ProgressWindow() const { return progress_; }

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
  // One batch: `Step` handles the items [begin, end) on the main thread and gives false to end
  // the batch; `Label` (may be empty) names item `begin` in the progress window; `Done` runs on
  // the main thread once the window has closed.
  struct Batch {
    QString Title;
    QString IconName;  // ":/icons/..." or empty
    std::size_t Count = 0;
    std::size_t Chunk = 1;
    std::function<bool(std::size_t begin, std::size_t end)> Step;
    std::function<QString(std::size_t begin)> Label;
    std::function<void()> Done;
  };

  void CreateLayout();
  void CreateActions();
  void CreateReportButton(QToolBar* tools);
  void OpenProgress(const QString& title, const QString& button, const QString& icon_name);
  void CloseProgress();
  // On the worker: whether the user clicked Cancel and then answered the question with Yes (or
  // the page is going).
  bool StopAsked(const std::shared_ptr<LoadState>& state);
  void RunBatch(Batch batch);
  void FinishBatch(const std::function<void()>& done);
  // The rows marked "+" whose action word is of `kind`, in table order.
  std::vector<std::size_t> MarkedRows(TLogRowKind kind) const;
  void ToggleMarkRows(const std::vector<std::size_t>& rows, std::size_t begin, std::size_t end);
  // Asks or opens the "Copy to" / "Move to" window; false when the user said no.
  bool ConfirmReport(TReportOptions& options, const std::vector<std::string>& work_folders);
  void ShowProgress(const QString& text, int percent);
  void FinishLoad(std::shared_ptr<TLogTable> rows);
  // Joins the worker, closes the progress window and shows `rows`.
  void ShowRows(TLogTable rows);
  void UpdateActions();
  void ShowResults(const std::vector<std::string>& lines, std::string_view word);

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
  QAction* attributes_ = nullptr;
  QAction* attributes_destination_ = nullptr;
  std::vector<QAction*> report_actions_;  // in the order of TReportAction
  QToolButton* report_button_ = nullptr;
  LogProgressWindow* progress_ = nullptr;
  std::shared_ptr<LoadState> state_ = std::make_shared<LoadState>();
  std::thread worker_;
  std::atomic<bool> worker_running_{false};
  bool batch_running_ = false;  // from the batch's start until its window has closed
  std::vector<TResultRow> results_;
};

}  // namespace bramble
