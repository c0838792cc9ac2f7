// One attempt of a move, a copy or an archive in place, with what follows a success: the
// counter, the record, the touched time stamps, the shortcut and the file statistics.

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string_view>

#include "core/actions/archive_rules.h"
#include "core/jobs/keep_file_item.h"
#include "core/scan/file_action_steps.h"
#include "core/scan/log_record.h"
#include "core/scan/scan_folder_thread.h"
#include "core/scan/scan_texts.h"
#include "core/scan/target_folder.h"
#include "platform/fs/file_utils.h"

namespace bramble {
namespace {

// What a job without a destination folder has to say when it moves or copies.
constexpr std::string_view kNoDestinationText = "No destination folder is set.";
// A target that is not absolute (a relative destination, or a formatter that gives none) would be
// taken relative to wherever the program happens to run.
constexpr std::string_view kRelativeTargetText = "The target path is not absolute: ";

struct TTransferWords {
  int shown;
  int shown_packed;
  std::string_view record;
  std::string_view record_packed;
};

constexpr TTransferWords kMoveWords{kTextWordMoving, kTextWordMovingZip, kRecordMoved,
                                    kRecordMovedZip};
constexpr TTransferWords kCopyWords{kTextWordCopy, kTextWordCopyZip, kRecordCopy, kRecordCopyZip};

using TTransferCall = TTransferResult (*)(const TActionFile&, const TTargetFolder&,
                                          const std::string&, const TTransferOptions&,
                                          const Settings&, TLastErrorText&);

// The planned target split into its folder ("" for the root) and its name.
struct TTargetPath {
  std::string folder;
  std::string name;
};

TTargetPath SplitTarget(const std::string& target) {
  const auto slash = target.rfind('/');
  if (slash == std::string::npos) return {{}, target};
  return {target.substr(0, slash), target.substr(slash + 1)};
}

FileResult Refuse(TActionStep& step, FileResult failure) {
  step.worker.LastErrorText.Set(failure);
  return failure;
}

// An external archiver still running when the job is stopped is ended.
TStopRequested StopRequested(const TActionStep& step) {
  const TScanFolderThread* worker = &step.worker;
  return [worker] { return worker->Terminated(); };
}

// A link holds nothing to pack; a do-not-zip file is not packed either.
bool Packs(const TActionStep& step) {
  return step.file.info.kind == EntryKind::kFile && !IsDontZipFile(step.settings, step.file.name);
}

// The move or copy of one attempt, into `target_folder` once it is open. A failed packing step
// leaves its message in the log and the file goes unpacked within the same attempt.
TTransferResult Transfer(TActionStep& step, TTransferCall call, const TTransferWords& words,
                         const FolderHandle*& target_folder) {
  const bool pack = step.job.Ziping() && Packs(step);
  step.worker.ShowScanedFile(step.file.path, pack ? words.shown_packed : words.shown);
  TTransferResult result;
  result.target = step.target;
  if (step.target.empty()) {
    result.status = Refuse(step, FileResult::Failure(EINVAL, std::string(kNoDestinationText)));
    return result;
  }
  if (!step.target.starts_with('/')) {
    result.status =
        Refuse(step, FileResult::Failure(EINVAL, std::string(kRelativeTargetText) + step.target));
    return result;
  }
  const TTargetPath place = SplitTarget(step.target);
  target_folder = step.worker.TargetFolders.Open(step.worker.WalkedFolder(), step.job.Destination(),
                                                 place.folder);
  if (!target_folder) {
    result.status = Refuse(step, FileResult::FromError(errno));
    return result;
  }
  const TTargetFolder target{*target_folder, place.folder};
  TTransferOptions options{step.job.IgnoreReadOnly(), step.job.RewriteExists(), pack,
                           StopRequested(step)};
  result = call(step.source, target, place.name, options, step.settings, step.worker.LastErrorText);
  // What the examination read is fresh for the first try only.
  step.source.known = nullptr;
  // A job stopped while its archiver ran leaves the file where it is.
  if (!result.ok() && pack && !step.worker.Terminated()) {
    WriteArchiverMessage(step, result.error_text);
    options.pack = false;
    result =
        call(step.source, target, place.name, options, step.settings, step.worker.LastErrorText);
  }
  // The folder may be what failed (removed meanwhile): the next attempt opens it anew.
  if (!result.ok()) step.worker.TargetFolders.Forget();
  return result;
}

std::int64_t ArchiveSize(const std::string& archive) {
  return std::max<std::int64_t>(0, GetFileSize64(archive));
}

// The record of a finished move or copy and its share of TotalFileSize: the size of the file it
// moved (a later attempt may find another one than the examination did), or the archive's when
// it was packed. Gives the archive's size (0 unpacked).
std::int64_t RecordTransfer(TActionStep& step, const TTransferResult& result,
                            const TTransferWords& words) {
  const std::string detail = std::string(kToFile) + result.target;
  const std::string size = std::to_string(result.size);
  if (!result.packed) {
    step.worker.WriteLog(LogRecordNow({words.record, step.file.path, detail, size}));
    step.worker.TotalFileSize += static_cast<std::int64_t>(result.size);
    return 0;
  }
  const std::int64_t archive_size = ArchiveSize(result.target);
  step.worker.WriteLog(LogRecordNow(
      {words.record_packed, step.file.path, detail, size, std::to_string(archive_size)}));
  step.worker.TotalFileSize += archive_size;
  return archive_size;
}

// The target's stamps, set through the folder it was written into.
void TouchTarget(const FolderHandle& folder, const std::string& target, TKeepFileTime times) {
  TouchFile(folder, SplitTarget(target).name, times);
}

}  // namespace

TAttempt MoveAttempt(TActionStep& step) {
  const FolderHandle* folder = nullptr;
  const TTransferResult result = Transfer(step, MoveFileInto, kMoveWords, folder);
  if (!result.ok()) return TAttempt::kFailed;
  ++step.worker.Counters().FCountMove;
  const std::int64_t archive_size = RecordTransfer(step, result, kMoveWords);
  if (step.job.TouchDestFiles()) TouchTarget(*folder, result.target, step.job.TouchDestTimes());
  if (step.job.CreateShortcut()) LeaveShortcut(step.worker, step.file, result.target);
  step.worker.AddFileStatistic(step.size, archive_size);
  return TAttempt::kDone;
}

TAttempt CopyAttempt(TActionStep& step) {
  const FolderHandle* folder = nullptr;
  const TTransferResult result = Transfer(step, CopyFileInto, kCopyWords, folder);
  if (!result.ok()) return TAttempt::kFailed;
  ++step.worker.Counters().FCountCopy;
  if (step.job.TouchSourceFiles())
    TouchFile(step.file.folder, step.file.name, step.job.TouchSourceTimes());
  if (step.job.TouchDestFiles()) TouchTarget(*folder, result.target, step.job.TouchDestTimes());
  const std::int64_t archive_size = RecordTransfer(step, result, kCopyWords);
  step.worker.AddFileStatistic(step.size, archive_size);
  return TAttempt::kDone;
}

TAttempt ArchiveAttempt(TActionStep& step) {
  step.worker.ShowScanedFile(step.file.path, kTextWordMakeArchive);
  // Already an archive, or a link: nothing to pack, and no error either.
  if (!Packs(step)) return TAttempt::kDone;
  const TTransferResult result =
      ArchiveInPlace(step.source, step.job.IgnoreReadOnly(), step.job.RewriteExists(),
                     step.settings, step.worker.LastErrorText, StopRequested(step));
  if (!result.ok()) {
    WriteArchiverMessage(step, result.error_text);
    ++step.worker.Counters().FCountErr;
    step.worker.ShowScanedFile(step.file.path, kTextWordError);
    WriteActionError(step, step.file.path, kCannotArchiveFile);
    return TAttempt::kFailed;
  }
  ++step.worker.Counters().FCountArchived;
  const std::int64_t archive_size = ArchiveSize(result.target);
  step.worker.WriteLog(
      LogRecordNow({kRecordArchived, step.file.path, std::string(kToFile) + result.target,
                    std::to_string(result.size), std::to_string(archive_size)}));
  step.worker.AddFileStatistic(step.size, archive_size);
  step.worker.TotalFileSize += archive_size;
  return TAttempt::kDone;
}

}  // namespace bramble
