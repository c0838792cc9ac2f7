// The batches of the Logs page: marking, restoring and the report actions. A worker walks the
// items and hands each step to the main thread, waiting for it there, so that the files are
// touched and the table is changed on the main thread only, while the progress window with its
// Cancel stays live between two steps.

#include <QDialog>
#include <QTableView>
#include <QToolButton>
#include <algorithm>
#include <set>

#include "core/logview/report_actions.h"
#include "core/logview/restore_row.h"
#include "desktop/log_table_model.h"
#include "desktop/logs_panel.h"
#include "desktop/move_copy_form.h"
#include "desktop/restored_files_form.h"
#include "desktop/ui_text.h"
#include "desktop/user_dialogs.h"

namespace bramble {
namespace {

// More selected rows than this are marked behind the window "Mark preparing".
constexpr std::size_t kMarkWithoutWindow = 200;
// Rows marked in one hand-over: few enough that the window answers in between.
constexpr std::size_t kMarkChunk = 500;

// Converts UTF-8 text from the core layer into a QString for dialogs and labels.
QString Qs(const std::string& text) {
  return QString::fromStdString(text);
}

// Builds the options for one restore from a single snapshot of the source. Folders holds the job
// work folders and their destinations. AskOverwrite captures `dialogs` by reference, so the
// options must not outlive that object.
TRestoreOptions RestoreOptionsFor(const TLogSource& source, UserDialogs& dialogs,
                                  bool delete_source) {
  TRestoreOptions options;
  options.Folders = source.Folders;
  options.DeleteSource = delete_source;
  options.Archivators = source.Archivators;
  options.AskOverwrite = [&dialogs](const std::string& path) {
    return dialogs.AskOverwrite(Qs(path));
  };
  return options;
}

// Per-action texts and icon for a report batch. The question and progress strings are keys passed
// through UiText.
struct ReportTexts {
  const char* question;  // null: the "Copy to" / "Move to" window instead
  const char* progress;
  const char* icon;
};

// An action outside the five cases falls through to the all-null texts at the end.
ReportTexts TextsOf(TReportAction action) {
  switch (action) {
    case TReportAction::Delete:
      return {"All the selected files marked as \"Report\" will be Deleted. Continue?",
              "Report - Deleting old files", ":/icons/action_delete.svg"};
    case TReportAction::RecycleBin:
      return {"All selected files marked as \"Report\" will be sent to RecycleBin. Continue?",
              "Report - Deleting the old files to the RecycleBin ",
              ":/icons/action_recycle_bin.svg"};
    case TReportAction::Copy:
      return {nullptr, "Report - Copying of the old files", ":/icons/action_copy.svg"};
    case TReportAction::Move:
      return {nullptr, "Report - Old files moving", ":/icons/action_move.svg"};
    case TReportAction::Archive:
      return {"All selected files marked as \"Report\" will be Archived. Continue?",
              "Report - Old files archiving", ":/icons/action_archive.svg"};
  }
  return {};
}

}  // namespace

// The indices are positions in the model's table as it is now. A later edit of the table can make
// them stale, which is why the steps below re-check each row.
std::vector<std::size_t> LogsPanel::MarkedRows(TLogRowKind kind) const {
  std::vector<std::size_t> rows;
  const TLogTable& table = model_->Table();
  for (std::size_t index = 0; index < table.Rows.size(); ++index) {
    if (IsMarkedOfKind(table.Rows[index], kind)) rows.push_back(index);
  }
  return rows;
}

// Runs on the main thread. The batch moves into a shared_ptr so the worker and every posted lambda
// share one copy that lives until the last of them ends. A Count of 0 skips the loop and goes
// straight to Done.
void LogsPanel::RunBatch(Batch batch) {
  batch_running_ = true;
  OpenProgress(batch.Title, UiText("Cancel"), batch.IconName);
  UpdateActions();

  // Reset before the worker starts, so a Cancel from an earlier read or batch cannot stop this one
  // at its first check.
  state_->cancel_clicked.store(false);
  worker_running_.store(true);
  auto shared = std::make_shared<Batch>(std::move(batch));
  // The worker holds its own reference to the shared state. Every posted lambda checks `alive`
  // before touching `this`, so a page destroyed mid-batch is never called.
  worker_ = std::thread([this, state = state_, shared] {
    const Batch& run = *shared;
    for (std::size_t begin = 0; begin < run.Count; begin += run.Chunk) {
      if (StopAsked(state)) break;
      const std::size_t end = std::min(run.Count, begin + run.Chunk);
      // Percent is taken at the start of each chunk. For example, Count 1200 with Chunk 500 gives
      // steps [0,500), [500,1000) and [1000,1200) at 0, 41 and 83 percent.
      const int percent = static_cast<int>(begin * 100 / run.Count);
      // The progress goes first, in a turn of its own, so that it is drawn before a long step.
      loop_.Post([this, state, shared, begin, percent] {
        if (!state->alive.load()) return;
        ShowProgress(shared->Label ? shared->Label(begin) : QString(), percent);
      });
      bool go_on = false;
      // Blocks the worker until the main thread has run Step. This makes capturing `go_on` by
      // reference sound, and it lets the window process Cancel between two steps. A false result
      // from either CallAndWait or Step ends the batch.
      const bool served = loop_.CallAndWait([&] {
        if (state->alive.load()) go_on = run.Step(begin, end);
      });
      if (!served || !go_on) break;
    }
    // Done is posted rather than awaited, so the worker can finish without waiting for the result
    // window.
    loop_.Post([this, state, shared] {
      if (state->alive.load()) FinishBatch(shared->Done);
    });
    worker_running_.store(false);
    loop_.Wake();
  });
}

// The window closes before batch_running_ is cleared and the actions are re-enabled. `done` runs
// last, so a result window opens only after the progress window has gone.
void LogsPanel::FinishBatch(const std::function<void()>& done) {
  CloseProgress();
  batch_running_ = false;
  UpdateActions();
  if (done) done();
}

// All rows in [begin, end) change in one model edit. An index past the current table size is
// skipped, because the table may have been replaced between two chunks.
void LogsPanel::ToggleMarkRows(const std::vector<std::size_t>& rows, std::size_t begin,
                               std::size_t end) {
  model_->Edit([&](TLogTable& table) {
    for (std::size_t i = begin; i < end; ++i) {
      if (rows[i] < table.Rows.size()) table.ToggleMark(rows[i]);
    }
  });
}

// The set removes duplicate selected rows and sorts them. With nothing selected, the current row
// is used instead.
void LogsPanel::ToggleMarks() {
  if (Busy()) return;
  std::set<std::size_t> chosen;
  for (const QModelIndex& index : table_->selectionModel()->selectedRows()) {
    chosen.insert(static_cast<std::size_t>(index.row()));
  }
  if (chosen.empty() && table_->currentIndex().isValid()) {
    chosen.insert(static_cast<std::size_t>(table_->currentIndex().row()));
  }
  // Shared because the batch's Step outlives this call. For example, 201 rows is above the limit
  // and runs as one step [0,201). With 200 rows or fewer, everything is toggled inline with no
  // window.
  auto rows = std::make_shared<std::vector<std::size_t>>(chosen.begin(), chosen.end());
  if (rows->size() <= kMarkWithoutWindow) {
    ToggleMarkRows(*rows, 0, rows->size());
    UpdateActions();
    return;
  }
  Batch batch;
  batch.Title = UiText("Mark preparing");
  batch.Count = rows->size();
  batch.Chunk = kMarkChunk;
  batch.Step = [this, rows](std::size_t begin, std::size_t end) {
    ToggleMarkRows(*rows, begin, end);
    return true;
  };
  RunBatch(std::move(batch));
}

// A single row is restored directly on the main thread, with no worker or progress window. The
// result window is skipped only when the row was not restorable.
void LogsPanel::RestoreCurrent(bool delete_source) {
  const QModelIndex current = table_->currentIndex();
  if (Busy() || !current.isValid()) return;
  TRestoreOptions options = RestoreOptionsFor(source_(), dialogs_, delete_source);
  const TRestoreOutcome outcome = model_->Edit([&](TLogTable& table) {
    return RestoreRow(table, static_cast<std::size_t>(current.row()), options);
  });
  UpdateActions();
  if (outcome != TRestoreOutcome::NotRestorable) ShowResults(options.Batch.ResultLines, "Restored");
}

// The counter guard keeps an empty marking from opening a window. The options are shared because
// each step and Done all read and extend the same options->Batch.
void LogsPanel::RestoreMarked(bool delete_source) {
  if (Busy() || model_->Table().MarkedRestorable == 0) return;
  auto options =
      std::make_shared<TRestoreOptions>(RestoreOptionsFor(source_(), dialogs_, delete_source));
  StartRestoreBatch(*options);
  auto rows = std::make_shared<std::vector<std::size_t>>(MarkedRows(TLogRowKind::Restorable));
  Batch batch;
  batch.Title = UiText("Restoring old files");
  batch.Count = rows->size();
  batch.Step = [this, rows, options](std::size_t begin, std::size_t) {
    const std::size_t index = (*rows)[begin];
    model_->Edit([&](TLogTable& table) {
      // A row that an earlier step changed, or that is no longer marked restorable, is left alone.
      if (IsMarkedOfKind(table.Rows[index], TLogRowKind::Restorable)) {
        RestoreRow(table, index, *options);
      }
    });
    // With the default Chunk of 1, each step restores one row and ignores `end`. An abort recorded
    // in options->Batch ends the batch, and Done still shows what was restored so far.
    return !options->Batch.Aborted;
  };
  batch.Label = [this, rows](std::size_t begin) {
    return Qs(model_->Table().Rows[(*rows)[begin]][lcFile]);
  };
  batch.Done = [this, options] { ShowResults(options->Batch.ResultLines, "Restored"); };
  RunBatch(std::move(batch));
}

// Delete, RecycleBin and Archive ask a yes/no question. Copy and Move open the move/copy form
// instead, making the first marked report row current and scrolling to it before the form opens.
// On acceptance, the form's work folder, destination and structure choice are copied into
// `options`.
bool LogsPanel::ConfirmReport(TReportOptions& options,
                              const std::vector<std::string>& work_folders) {
  const ReportTexts texts = TextsOf(options.Action);
  if (texts.question) return dialogs_.Ask(UiText(texts.question));
  // The window is handed the file of the first marked report row, which becomes the current row.
  const std::vector<std::size_t> marked = MarkedRows(TLogRowKind::Report);
  if (marked.empty()) return false;
  const int first = static_cast<int>(marked.front());
  table_->setCurrentIndex(model_->index(first, lcFile));
  table_->scrollTo(model_->index(first, lcFile));
  TMoveCopyForm form(options.Action == TReportAction::Move,
                     model_->Table().Rows[marked.front()][lcFile], work_folders, dialogs_, this);
  if (form.exec() != QDialog::Accepted) return false;
  options.WorkFolder = form.WorkFolder();
  options.Destination = form.Destination();
  options.KeepStructure = form.KeepStructure();
  return true;
}

// Only the work folders go into Folders, so a report row naming a destination or any other place
// is refused. Confirmation comes before StartReportBatch, so a refusal leaves nothing started.
void LogsPanel::RunReport(TReportAction action) {
  if (Busy() || model_->Table().MarkedReport == 0) return;
  const TLogSource source = source_();
  auto options = std::make_shared<TReportOptions>();
  options->Action = action;
  // A reported file lies in a job's work folder; a row naming any other place is refused.
  options->Folders = source.WorkFolders;
  options->AskOverwrite = [this](const std::string& path) {
    return dialogs_.AskOverwrite(Qs(path));
  };
  if (!ConfirmReport(*options, source.WorkFolders)) return;
  StartReportBatch(*options);

  const ReportTexts texts = TextsOf(action);
  auto rows = std::make_shared<std::vector<std::size_t>>(MarkedRows(TLogRowKind::Report));
  Batch batch;
  batch.Title = UiText(texts.progress);
  batch.IconName = texts.icon;
  batch.Count = rows->size();
  batch.Step = [this, rows, options](std::size_t begin, std::size_t) {
    // One marked report row per step, as in RestoreMarked. Done shows the results under the
    // action's own word.
    model_->Edit([&](TLogTable& table) { RunReportRow(table, (*rows)[begin], *options); });
    return !options->Batch.Aborted;
  };
  batch.Label = [this, rows](std::size_t begin) {
    return Qs(model_->Table().Rows[(*rows)[begin]][lcFile]);
  };
  batch.Done = [this, options, action] {
    ShowResults(options->Batch.ResultLines, ReportActionWord(action));
  };
  RunBatch(std::move(batch));
}

// Replaces results_, which LastResults returns, then opens a non-modal window that deletes itself
// on close. Each call opens a new window.
void LogsPanel::ShowResults(const std::vector<std::string>& lines, std::string_view word) {
  results_ = ResultRows(lines, UiText(word).toStdString());
  auto* form = new TShowRestoredForm(results_, this);
  form->setAttribute(Qt::WA_DeleteOnClose);
  form->show();
}

}  // namespace bramble
