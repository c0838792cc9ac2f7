// The run of a worker: start record and event, preparation of the work folder, the walk in one or
// two passes, and the totals and end record, which are written whatever happened before them.

#include <cerrno>
#include <exception>
#include <optional>

#include "core/jobs/keep_file_item.h"
#include "core/logs/logger.h"
#include "core/scan/folder_path.h"
#include "core/scan/folder_walk.h"
#include "core/scan/help_file.h"
#include "core/scan/log_record.h"
#include "core/scan/record_hand_over.h"
#include "core/scan/recreated_folder.h"
#include "core/scan/run_event.h"
#include "core/scan/scan_folder_thread.h"
#include "core/scan/scan_texts.h"
#include "core/scan/total_record.h"
#include "core/settings/runtime_settings.h"
#include "platform/fs/entry_ops.h"
#include "platform/fs/file_result.h"
#include "platform/fs/folder_handle.h"

namespace bramble {
namespace {

constexpr std::string_view kLinkMayBeForeign = "A link on the way could be changed by another user";

}  // namespace

void TScanFolderThread::Execute() {
  const std::string& start_folder = FOptions.StartFolder();
  TLogger::getInstance().debug("TScanFolderThread.Execute() - " + start_folder);
  DidIt = false;
  WriteLog(LogRecordNow({kRecordThreadStarted, start_folder, kKeptFolder}));
  NotifyRunEvent(kEventThreadStart, kTextThreadStartEvent, start_folder);

  std::exception_ptr failure;
  try {
    DoWork();
  } catch (...) {
    failure = std::current_exception();
  }
  // The run is over when the space of the files it deleted is free again.
  SpaceReleaser.Drain();

  DidIt = true;
  WriteStopRecord(true);  // a stop that came before the end of the walk stands before the totals
  ShowProgress(true);     // the counters as they ended, whenever the last line was shown
  WriteTotals();
  WriteLog(LogRecordNow({kRecordThreadFinished, start_folder, kKeptFolder}));
  NotifyRunEvent(kEventThreadFinished, kTextThreadFinishedEvent, start_folder);
  TLogger::getInstance().debug("TScanFolderThread.Execute() - end. -" + start_folder);
  if (failure) std::rethrow_exception(failure);
}

void TScanFolderThread::DoWork() {
  FSettings = RuntimeSettings();  // once per run: a change made meanwhile waits for the next run
  FWalkedFolder = WithoutTrailingSlashes(FOptions.StartFolder());
  // Opened once: everything the run does in the work folder happens in this folder, whatever
  // happens to its path meanwhile.
  const std::optional<FolderHandle> work_folder = OpenWorkFolder();
  if (!work_folder) return;
  if (FOptions.RecreateEmptyFolders()) RecreateFolders(*work_folder);
  if (FOptions.CreateHelpFile()) RecreateHelpFile(*work_folder, true);
  TotalFileSize = 0;
  // Nothing waits for the job log from here on when the walk acts on nothing.
  if (WalkActsOnNothing(FOptions)) FRecords->WriteWithDelivery();
  TFolderWalk walk(*this);
  if (!FOptions.PurgeIfAllOld()) {
    walk.Run(*work_folder, FWalkedFolder, false);
    return;
  }
  AllOld = true;
  walk.Run(*work_folder, FWalkedFolder, true);
  if (!AllOld) return;
  FCounters = TScanCounters{};
  walk.Run(*work_folder, FWalkedFolder, false);
}

// A work folder reached through a link that its user could have planted is not opened: the run
// of root would act on the link's target.
std::optional<FolderHandle> TScanFolderThread::OpenWorkFolder() {
  auto folder = FolderHandle::OpenTrusted(FWalkedFolder.empty() ? "/" : FWalkedFolder);
  if (folder) return folder;
  const int error = errno;
  const std::string why = error == ELOOP ? std::string(kLinkMayBeForeign) : SystemErrorText(error);
  WriteLog(LogRecordNow(
      {kRecordError, FOptions.StartFolder(), std::string(kCannotOpenFolder) + " - " + why}));
  return std::nullopt;
}

void TScanFolderThread::RecreateFolders(const FolderHandle& work_folder) {
  for (const auto& folder : FOptions.IgnoredEmptyFoldersList()) {
    switch (RecreateFolder(work_folder, folder)) {
      case TRecreateResult::kExists:
        break;
      case TRecreateResult::kCreated:
        WriteLog(LogRecordNow({kRecordRecreateFolder, folder}));
        break;
      case TRecreateResult::kFailed:
        WriteLog(LogRecordNow({kRecordError, folder, kCannotRecreateFolder}));
        break;
    }
  }
}

// A help file that cannot be written (a folder of that name, say, which any user who may write the
// work folder can make) must not keep the run from its work.
void TScanFolderThread::RecreateHelpFile(const FolderHandle& work_folder, bool force) {
  const std::string& name = FOptions.HelpFileName();
  EntryInfo existing;
  const bool has_file =
      ReadEntryInfo(work_folder, name, existing).ok() && existing.kind != EntryKind::kFolder;
  if (!force && has_file) return;
  const FileResult written = WriteHelpFile(work_folder, name, FOptions.HelpFileText());
  if (written.ok()) return;
  WriteLog(LogRecordNow({kRecordError, HelpFilePath(FOptions.StartFolder(), name),
                         std::string(kCannotWriteHelpFile) + " - " + written.message}));
}

void TScanFolderThread::WriteTotals() {
  WriteLog(TotalRecordNow(FOptions.DoIt(), FOptions.StartFolder(), FCounters, TotalFileSize));
  if (FOptions.DoIt() == TKeepFileAction::afReport) {
    AddFileStatistic(FCounters.FCountFound, TotalFileSize);
  }
}

}  // namespace bramble
