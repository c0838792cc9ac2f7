/*
 * Carries out a job's action on one found file. PrepareFileAction builds a TActionStep from the
 * worker, job, run settings and file, then dispatches on the job's action. Move, copy, delete and
 * recycle go through RunAttempts, which retries with pauses and writes one error record at the
 * end. Archiving retries without pauses and records its own errors, and a report only logs the
 * file. The worker's counters, total size and LastErrorText are shared state that every path
 * updates.
 */
#include "core/scan/file_action.h"

#include <algorithm>
#include <chrono>
#include <string_view>

#include "core/jobs/keep_file_item.h"
#include "core/scan/file_action_steps.h"
#include "core/scan/file_target.h"
#include "core/scan/log_record.h"
#include "core/scan/scan_folder_thread.h"
#include "core/scan/scan_texts.h"
#include "core/time/locale_date_time.h"

namespace bramble {
namespace {

constexpr std::string_view kOldSuffix = " - old";

void Report(TActionStep& step) {
  step.worker.ShowScanedFile(step.file.path, kTextWordReport);
  // Example: a file dated in the current locale's format followed by " - old"; the record also
  // carries the size in bytes.
  const std::string when = LocaleDateTimeText(step.file.file_time) + std::string(kOldSuffix);
  step.worker.WriteLog(
      LogRecordNow({kRecordReport, step.file.path, when, std::to_string(step.size)}));
  step.worker.TotalFileSize += step.size;
}

// A file gone from the work folder, deleted or in the recycle bin.
void RecordRemoval(TActionStep& step, std::string_view record) {
  // Each removal adds one to the delete count, logs the file with an empty date field, and records
  // a statistic with archive size 0.
  ++step.worker.Counters().FCountDelete;
  step.worker.WriteLog(LogRecordNow({record, step.file.path, {}, std::to_string(step.size)}));
  step.worker.AddFileStatistic(step.size, 0);
  step.worker.TotalFileSize += step.size;
}

using TRemoval = FileResult (*)(TActionStep&);

FileResult DeleteStep(TActionStep& step) {
  return DeleteOldFile(step.source, step.job.IgnoreReadOnly(), step.worker.LastErrorText,
                       &step.worker.SpaceReleaser);
}

FileResult RecycleStep(TActionStep& step) {
  return RecycleOldFile(step.source, step.job.IgnoreReadOnly(), step.worker.LastErrorText);
}

TAttempt RemovalAttempt(TActionStep& step, int word, TRemoval remove, std::string_view record) {
  step.worker.ShowScanedFile(step.file.path, word);
  const FileResult removed = remove(step);
  // What the examination read is fresh for the first attempt only.
  step.source.known = nullptr;
  if (!removed.ok()) return TAttempt::kFailed;
  RecordRemoval(step, record);
  return TAttempt::kDone;
}

TAttempt DeleteAttempt(TActionStep& step) {
  return RemovalAttempt(step, kTextWordDeleting, DeleteStep, kRecordDeleted);
}

TAttempt RecycleAttempt(TActionStep& step) {
  return RemovalAttempt(step, kTextWordRecycling, RecycleStep, kRecordRecycleBin);
}

int AttemptCount(const Settings& settings) {
  // With retries on, ScanAttempts below 1 still gives one attempt; with retries off there is
  // always exactly one.
  return settings.TryAgainScan ? std::max(1, settings.ScanAttempts) : 1;
}

// A move, copy, delete or recycle: the attempts with their pauses, and one error record when the
// last one failed too. A stop during a pause makes the failure final at once.
void RunAttempts(TActionStep& step, TAttempt (*attempt)(TActionStep&),
                 std::string_view failure_text) {
  const int attempts = AttemptCount(step.settings);
  // A negative wait setting is clamped to no pause.
  const std::chrono::milliseconds pause(std::max(0, step.settings.WaitAfterEachAttempt));
  for (int made = 1;; ++made) {
    if (attempt(step) == TAttempt::kDone) return;
    // The last attempt gets no pause. A stop during a pause ends the retries with the failure
    // recorded.
    if (made >= attempts || step.worker.WaitUnlessTerminated(pause)) break;
  }
  ++step.worker.Counters().FCountErr;
  step.worker.ShowScanedFile(step.file.path, kTextWordError);
  WriteActionError(step, step.file.path, failure_text);
}

// An archive in place records each failed attempt itself and tries again without a pause.
void RunArchiveAttempts(TActionStep& step) {
  const int attempts = AttemptCount(step.settings);
  // No error record or error count is written here, since ArchiveAttempt does that itself. A stop
  // ends the loop even with attempts left.
  for (int made = 1; made <= attempts; ++made) {
    if (ArchiveAttempt(step) == TAttempt::kDone || step.worker.Terminated()) return;
  }
}

}  // namespace

void WriteActionError(TActionStep& step, std::string_view subject, std::string_view failure_text) {
  const std::string message = std::string(failure_text) + " - " + step.worker.LastErrorText.Text();
  step.worker.WriteLog(LogRecordNow({kRecordError, subject, message}));
}

void WriteArchiverMessage(TActionStep& step, const std::string& error_text) {
  if (!error_text.empty()) step.worker.WriteLog(LogRecordNow({kRecordError, error_text}));
}

void PrepareFileAction(TScanFolderThread& worker, const TFoundFile& file) {
  const TKeepFileItem& job = worker.Options();
  // The source's known info points at the examination's result, so the first attempt can reuse it.
  TActionStep step{worker,
                   job,
                   worker.RunSettings(),
                   file,
                   {file.folder, file.name, file.path, &file.info},
                   static_cast<std::int64_t>(file.info.size),
                   {}};
  // Move and copy plan their target first. Report, and any action value not listed, only logs the
  // file.
  switch (job.DoIt()) {
    case TKeepFileAction::afMove:
      step.target = PlannedTarget(job, worker.WalkedFolder(), file.path, file.name);
      RunAttempts(step, MoveAttempt, kCannotMoveFile);
      break;
    case TKeepFileAction::afCopy:
      step.target = PlannedTarget(job, worker.WalkedFolder(), file.path, file.name);
      RunAttempts(step, CopyAttempt, kCannotCopyFile);
      break;
    case TKeepFileAction::afDelete:
      RunAttempts(step, DeleteAttempt, kCannotDeleteFile);
      break;
    case TKeepFileAction::afRecycleBin:
      RunAttempts(step, RecycleAttempt, kCannotMoveToRecycleBin);
      break;
    case TKeepFileAction::afMakeArchive:
      RunArchiveAttempts(step);
      break;
    case TKeepFileAction::afReport:
    default:
      Report(step);
      break;
  }
  // Progress is shown once per file, whatever the outcome.
  worker.ShowProgress();
}

}  // namespace bramble
