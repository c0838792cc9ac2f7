// The main window's actions on jobs and on the job list.

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>

#include "core/notify/event_list.h"
#include "core/notify/notify_event.h"
#include "core/notify/task_event.h"
#include "desktop/keep_file_string_grid.h"
#include "desktop/last_keep_actions_view.h"
#include "desktop/main_form.h"
#include "desktop/job_properties_dialog.h"
#include "desktop/ui_text.h"
#include "desktop/user_dialogs.h"

namespace bramble {
namespace {

// The filter is translated at each call, so the file dialogs follow the current language.
QString ListFilter() { return UiText("Bramble Sweeper Settings (*.bsw)"); }

}  // namespace

// Returns -1 when the manager or grid is gone (ShutDown resets both) or when the grid's row is
// outside the list. For example, row 5 with 3 jobs gives -1.
int TForm1::SelectedRow() const {
  if (!KeepFiles1 || !Grid1) return -1;
  const int row = Grid1->SelectedRow();
  return row >= 0 && row < KeepFiles1->Items().Count() ? row : -1;
}

TKeepFileItem* TForm1::SelectedJob() const {
  const int row = SelectedRow();
  return row < 0 ? nullptr : &KeepFiles1->Items()[row];
}

// An EditJob hook from the context takes precedence and is not given the page. Without a hook, the
// form's own attributes dialog opens at `page`.
TEditResult TForm1::RunEditor(TKeepFileItem& job, bool is_new, int page) {
  if (Context.EditJob) return Context.EditJob(job, is_new);
  return FormAttributes->Edit(job, is_new, page);
}

void TForm1::ItemAdd() { NewJob(nullptr); }

void TForm1::CopyForNewTask() { NewJob(SelectedJob()); }

// With nothing selected, Properties behaves like Add Item.
void TForm1::Properties() {
  const int row = SelectedRow();
  if (row < 0) {
    NewJob(nullptr);
  } else {
    EditRow(row, TEditOrigin::kCommand);
  }
}

// `templ` is null for a blank job, or the selected job for Duplicate. If the editor is cancelled
// or leaves the start folder empty, nothing is added.
void TForm1::NewJob(const TKeepFileItem* templ) {
  if (!KeepFiles1) return;
  // The editor works on a job of its own; the list gets one only when the user accepts.
  TKeepFileItem draft;
  if (templ) draft.Copy(*templ);
  if (RunEditor(draft, true) == TEditResult::kCancel || draft.StartFolder().empty()) return;
  // The entry is created from the folder and then given all of the draft's settings. The new row
  // is assumed to be the last, which is the row selected below.
  TKeepFileItem& job = KeepFiles1->AddKeepFolder(draft.StartFolder());
  job.Copy(draft);
  NotifyEvent(ecTaskCreated, job.StartFolder());
  Grid1->SelectRow(KeepFiles1->Items().Count() - 1);
  SelectionChanged();
}

void TForm1::EditRow(int row, TEditOrigin origin) {
  if (!KeepFiles1 || row < 0 || row >= KeepFiles1->Items().Count()) return;
  EditExistingJob(KeepFiles1->Items()[row], origin);
}

// The job is held while the editor is open. Its final Enabled value comes from EnabledAfterEdit,
// which uses the state before the edit, the result and where the edit started.
TEditResult TForm1::EditExistingJob(TKeepFileItem& job, TEditOrigin origin, int page) {
  const bool was_enabled = job.Enabled();
  // Held while the dialog is open: the schedule must not start it half edited.
  job.SetEnabled(false);
  const TEditResult result = RunEditor(job, false, page);
  if (result != TEditResult::kCancel) NotifyEvent(ecTaskChanged, job.StartFolder());
  // For Scan Now the job is enabled, its last-run time and checked-today flag are reset, and
  // CheckTime runs at once so the schedule can pick it up immediately.
  if (result == TEditResult::kScanNow) {
    job.SetEnabled(true);
    job.Scheduler().SetOldTime(0);
    job.Scheduler().SetChekedTimeToday(false);
    KeepFiles1->CheckTime();
  }
  job.SetEnabled(EnabledAfterEdit(was_enabled, result, origin));
  UpdateJobChecks();
  return result;
}

// The event is sent before Delete because it reads the folder of the row being removed. The
// selection then stays on the same row or moves up: deleting row 2 of 3 leaves 2 jobs and selects
// row 1, and deleting the only job selects -1.
void TForm1::ItemDelete() {
  const int row = SelectedRow();
  if (row < 0) return;
  NotifyEvent(ecTaskDeleted, KeepFiles1->Items()[row].StartFolder());
  KeepFiles1->Items().Delete(row);
  const int count = KeepFiles1->Items().Count();
  Grid1->SelectRow(row < count ? row : count - 1);
  SelectionChanged();
}

void TForm1::StartJob() {
  if (TKeepFileItem* job = SelectedJob(); job && !job->Started()) job->Start();
}

void TForm1::StopJob() {
  if (TKeepFileItem* job = SelectedJob(); job && job->Started()) job->Stop();
}

void TForm1::StartStopJob() { StartStopRow(SelectedRow()); }

void TForm1::StartStopRow(int row) {
  if (!KeepFiles1 || row < 0 || row >= KeepFiles1->Items().Count()) return;
  TKeepFileItem& job = KeepFiles1->Items()[row];
  // A job that is waiting to start counts as running here, so a second press stops it instead of
  // starting it twice.
  if (job.Started() || job.StartWaiting()) {
    job.Stop();
  } else {
    job.Start();
  }
}

void TForm1::EnableDisableJob() {
  if (TKeepFileItem* job = SelectedJob()) {
    job->SetEnabled(!job->Enabled());
    NotifyTaskEnabledChanged(job->Enabled(), job->StartFolder());
  }
  UpdateJobChecks();
}

// Disable has the same effect as Enable/Hold: it toggles the job.
void TForm1::DisableJob() { EnableDisableJob(); }

void TForm1::StartAll() {
  if (KeepFiles1) KeepFiles1->ThreadsStart();
}

void TForm1::StopAll() {
  if (KeepFiles1) KeepFiles1->ThreadsStop();
}

// Each job's flag is inverted on its own; nothing is forced to one value. For example, 2 enabled
// and 1 held jobs become 1 enabled and 2 held. The changes are bracketed by BeginUpdate and
// EndUpdate.
void TForm1::DisableAll() {
  if (!KeepFiles1) return;
  KeepFiles1->BeginUpdate();
  for (const auto& job : KeepFiles1->Items()) job->SetEnabled(!job->Enabled());
  KeepFiles1->EndUpdate();
  UpdateJobChecks();
}

namespace {

// Without a selected job nothing changes, but the caller's UpdateJobChecks still resets the
// exclusive date marks to the job's state.
void SetDate(TKeepFileItem* job, TFileTimeType date) {
  if (job) job->SetFileDate(date);
}

}  // namespace

void TForm1::DateCreation() { SetDate(SelectedJob(), TFileTimeType::ftCreationTime); UpdateJobChecks(); }
void TForm1::DateLastAccess() { SetDate(SelectedJob(), TFileTimeType::ftLastAccessTime); UpdateJobChecks(); }
void TForm1::DateLastWrite() { SetDate(SelectedJob(), TFileTimeType::ftLastWriteTime); UpdateJobChecks(); }

// Inverts one option of the selected job; the check marks then show what the job says (a running
// job keeps its settings).
#define BRAMBLE_TOGGLE(Method, Getter, Setter)      \
  void TForm1::Method() {                           \
    if (TKeepFileItem* job = SelectedJob()) {       \
      job->Setter(!job->Getter());                  \
    }                                               \
    UpdateJobChecks();                              \
  }
BRAMBLE_TOGGLE(ToggleZiping, Ziping, SetZiping)
BRAMBLE_TOGGLE(ToggleReadOnly, IgnoreReadOnly, SetIgnoreReadOnly)
BRAMBLE_TOGGLE(ToggleSubFolders, IncludeSubFolders, SetIncludeSubFolders)
BRAMBLE_TOGGLE(ToggleDeleteEmptyFolders, DeleteEmptyFolders, SetDeleteEmptyFolders)
BRAMBLE_TOGGLE(ToggleKeepSubfoldersStructure, KeepSubfoldersStructure, SetKeepSubfoldersStructure)
BRAMBLE_TOGGLE(TogglePurgeIfAllOld, PurgeIfAllOld, SetPurgeIfAllOld)
#undef BRAMBLE_TOGGLE

void TForm1::ToggleTouchSourceFiles() {
  // Turning touching on also sets the times to touch to the last-access time. Turning it off
  // leaves the stored times as they are.
  if (TKeepFileItem* job = SelectedJob()) {
    job->SetTouchSourceFiles(!job->TouchSourceFiles());
    if (job->TouchSourceFiles()) job->SetTouchSourceTimes(kTouchLastAccessTime);
  }
  UpdateJobChecks();
}

void TForm1::ToggleTouchDestFiles() {
  if (TKeepFileItem* job = SelectedJob()) {
    job->SetTouchDestFiles(!job->TouchDestFiles());
    if (job->TouchDestFiles()) job->SetTouchDestTimes(kTouchLastAccessTime);
  }
  UpdateJobChecks();
}

// The mark has already been flipped by Qt. The value is kept in FSettings, which StoreSettings
// saves.
void TForm1::ShowDetailed() {
  FSettings.ShowDetailedKeepList = Action("ActionShowDetailed")->isChecked();
  Grid1->SetDetailed(FSettings.ShowDetailedKeepList);
}

// The widget holding the log view is hidden, not only the view itself.
void TForm1::ToggleLastKeepActions() {
  LastActions1->parentWidget()->setVisible(Action("ActionViewLogKeepList")->isChecked());
}

// Workers are stopped and waited for before Clear, so no job thread is still running when its item
// is removed.
void TForm1::ListNew() {
  if (!KeepFiles1) return;
  KeepFiles1->UpdateFoldersIcon(false);
  StopJobsAndWait();
  KeepFiles1->Items().Clear();
  SelectionChanged();
}

// Cancelling the dialog returns before any job is stopped. After a load, the first row is
// selected, or none if the list is empty.
void TForm1::ListLoad() {
  if (!KeepFiles1) return;
  const QString path = QFileDialog::getOpenFileName(
      this, UiText("Load Kept List"), QString::fromStdString(Context.program_folder), ListFilter());
  if (path.isEmpty()) return;
  StopJobsAndWait();
  KeepFiles1->LoadFromFile(path.toStdString());
  Grid1->SelectRow(KeepFiles1->Items().Count() > 0 ? 0 : -1);
  SelectionChanged();
}

void TForm1::ListSave() {
  if (!KeepFiles1) return;
  QString path = QFileDialog::getSaveFileName(
      this, UiText("Save Kept List"), QString::fromStdString(Context.program_folder), ListFilter());
  if (path.isEmpty()) return;
  // ".bsw" is added only when the name has no suffix: "jobs" becomes "jobs.bsw", while "jobs.txt"
  // is kept.
  if (QFileInfo(path).suffix().isEmpty()) path += ".bsw";
  if (!KeepFiles1->SaveToFile(path.toStdString())) {
    Dialogs().Warn(UiText("Cannot write the file ") + path);
  }
}

void TForm1::SelectionChanged() {
  UpdateJobChecks();
  RefreshLastActions();
}

void TForm1::RefreshLastActions() {
  // The flag is set by the job events bound in StartUp. Timer1Timer calls this method while it is
  // set, so a burst of log records rebuilds the view at most once per tick.
  FLastActionsDirty = false;
  const TKeepFileItem* job = SelectedJob();
  LastActions1->ShowLog(job ? job->GetLogFileName() : std::string(), FSettings.ShowLastKeepActions);
}

}  // namespace bramble
