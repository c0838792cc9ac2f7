// The run of a worker: start record and event, preparation of the work folder, the walk in one or
// two passes, and the totals and end record, which are written whatever happened before them.

#include <exception>

#include "core/jobs/keep_file_item.h"
#include "core/logs/logger.h"
#include "core/scan/folder_path.h"
#include "core/scan/folder_walk.h"
#include "core/scan/help_file.h"
#include "core/scan/log_record.h"
#include "core/scan/run_event.h"
#include "core/scan/scan_folder_thread.h"
#include "core/scan/scan_texts.h"
#include "core/scan/total_record.h"
#include "core/settings/runtime_settings.h"
#include "platform/file_utils.h"
#include "platform/folder_create.h"

namespace bramble {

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

  DidIt = true;
  WriteTotals();
  WriteLog(LogRecordNow({kRecordThreadFinished, start_folder, kKeptFolder}));
  NotifyRunEvent(kEventThreadFinished, kTextThreadFinishedEvent, start_folder);
  TLogger::getInstance().debug("TScanFolderThread.Execute() - end. -" + start_folder);
  if (failure) std::rethrow_exception(failure);
}

void TScanFolderThread::DoWork() {
  FSettings = RuntimeSettings();  // once per run: a change made meanwhile waits for the next run
  if (FOptions.RecreateEmptyFolders()) RecreateFolders();
  if (FOptions.CreateHelpFile()) RecreateHelpFile(true);
  TotalFileSize = 0;
  FWalkedFolder = WithoutTrailingSlashes(FOptions.StartFolder());
  TFolderWalk walk(*this);
  if (!FOptions.PurgeIfAllOld()) {
    walk.Run(FWalkedFolder, false);
    return;
  }
  AllOld = true;
  walk.Run(FWalkedFolder, true);
  if (!AllOld) return;
  FCounters = TScanCounters{};
  walk.Run(FWalkedFolder, false);
}

void TScanFolderThread::RecreateFolders() {
  for (const auto& folder : FOptions.IgnoredEmptyFoldersList()) {
    if (FolderExists(folder)) continue;
    if (CreateFolder(folder)) {
      WriteLog(LogRecordNow({kRecordRecreateFolder, folder}));
    } else {
      WriteLog(LogRecordNow({kRecordError, folder, kCannotRecreateFolder}));
    }
  }
}

void TScanFolderThread::RecreateHelpFile(bool force) {
  const std::string path = HelpFilePath(FOptions.StartFolder(), FOptions.HelpFileName());
  if (!force && GetFileSize64(path) >= 0) return;
  WriteHelpFile(path, FOptions.HelpFileText());
}

void TScanFolderThread::WriteTotals() {
  WriteLog(TotalRecordNow(FOptions.DoIt(), FOptions.StartFolder(), FCounters, TotalFileSize));
  if (FOptions.DoIt() == TKeepFileAction::afReport) {
    AddFileStatistic(FCounters.FCountFound, TotalFileSize);
  }
}

}  // namespace bramble
