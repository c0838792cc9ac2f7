// The run control of a job: starting through the queue or directly, stopping, pausing and going
// on, and the hooks through which its worker is created, ended and forgotten. All on the main
// thread; the worker tells the job of its end there too.

#include "core/jobs/keep_file_item.h"

#include <cerrno>

#include "core/jobs/keep_file_item_owner.h"
#include "core/logs/logger.h"
#include "core/scan/folder_path.h"
#include "core/scan/log_record.h"
#include "core/scan/run_event.h"
#include "core/scan/scan_folder_thread.h"
#include "core/scan/scan_texts.h"
#include "core/scan/target_folder.h"
#include "core/scan/worker_exit.h"
#include "platform/fs/file_result.h"
#include "platform/fs/file_utils.h"

namespace bramble {

TKeepFileItem::~TKeepFileItem() {
  FScheduler.SetOnTimer(nullptr);
  FDestroying = true;
  DiscardWorkerThatNeverRan();
  if (!WorkerActive()) return;  // a worker that has told the job of its end no longer touches it
  ScanThreadTerminate();
  FThreadExit->Wait();
}

bool TKeepFileItem::WorkerActive() const {
  return FThread != nullptr && FThread->HasStarted();
}

bool TKeepFileItem::RunLocked() const {
  return FStarted || WorkerActive();
}

void TKeepFileItem::Start() {
  if (FStarted || !FEnabled || FStartWaiting) return;
  if (!Owner_) return;
  Owner_->RedrawFolderIcon(*this);
  Owner_->GoToStartQueue(*this);
}

void TKeepFileItem::SimplyStart() {
  if (FStarted || !FEnabled) return;
  if (FThread != nullptr && FThread->Terminated()) return;  // the last run is still ending
  const bool paused = WorkerActive();
  FRunsElsewhere = false;
  ScanThreadCreate();
  if (!StartFolderAndDestinationReady() || (!paused && !TakeRunLock())) {
    ScanThreadDone();
    DiscardWorkerThatNeverRan();
    return;
  }
  FStarted = true;
  ItemChanged();
  FThread->Resume();
}

// The worker's record path is used for the refusals, so they reach OnAddLog like any record.
bool TKeepFileItem::StartFolderAndDestinationReady() {
  if (!FolderExists(FStartFolder)) {
    FThread->WriteLog(LogRecordNow({kRecordError, FStartFolder, kFolderNotFound}));
    return false;
  }
  const bool moves_or_copies = FDoIt == TKeepFileAction::afMove || FDoIt == TKeepFileAction::afCopy;
  if (!moves_or_copies || FDestination.empty() || FolderExists(FDestination)) return true;
  // Made the way the worker reaches it: never through a link another user could have placed.
  if (OpenOrCreateFolder(WithoutTrailingSlashes(FDestination))) return true;
  FThread->WriteLog(LogRecordNow({kRecordError, FDestination, kCannotCreateFolder}));
  return false;
}

// A second run on the same files would race this one file by file: it is not started, and its
// schedule brings it back at its next turn. A lock that cannot be taken at all (a runtime folder
// that cannot be used) says nothing of another run; the job runs then, as every move keeps its
// file whatever another run does, and the trace tells why the lock is missing.
bool TKeepFileItem::TakeRunLock() {
  int error = 0;
  FRunLock = FolderRunLock::Take(FStartFolder, error);
  if (FRunLock) return true;
  if (error != EWOULDBLOCK) {
    TLogger::getInstance().error("TKeepFileItem.SimplyStart() - " + FStartFolder +
                                 " - runs without the run lock: " + SystemErrorText(error));
    return true;
  }
  FRunsElsewhere = true;
  TLogger::getInstance().info("TKeepFileItem.SimplyStart() - " + FStartFolder +
                              " - runs in another process; not started");
  return false;
}

void TKeepFileItem::Stop() {
  if (FStartWaiting && Owner_) Owner_->ProcessCompleted(*this);
  // A paused job is stopped too; a worker already asked to end is not asked again, and one past
  // its walk ends as it would have. The worker writes "Thread Stoped." at its next check point.
  if (!FEnabled || !WorkerActive() || !FThread->Stop()) return;
  NotifyRunEvent(kEventThreadStopped, kTextThreadStoppedEvent, FStartFolder);
}

void TKeepFileItem::Pause() {
  if (!FStarted || !FEnabled || FThread == nullptr) return;
  FThread->Suspend();
  FStarted = false;
  ItemChanged();
}

void TKeepFileItem::Continue() {
  if (FStarted || !FEnabled || !WorkerActive() || !FThread->Suspended()) return;
  FStarted = true;
  ItemChanged();
  FThread->Resume();
}

void TKeepFileItem::ScanThreadCreate() {
  if (FThread != nullptr) return;
  FThread = new TScanFolderThread(*this);
  FThread->OnTerminate = [this] { ScanThreadDone(); };
  FThreadExit = FThread->Exit();
}

// Nothing waits for a worker that never ran to end, as it never will: whoever waits for the job
// to become idle (deleting it, clearing or loading the list) would wait for ever.
void TKeepFileItem::DiscardWorkerThatNeverRan() {
  if (FThread == nullptr || FThread->HasStarted()) return;
  FRunLock.reset();
  delete FThread;
  FThread = nullptr;
  FThreadExit.reset();
}

void TKeepFileItem::ScanThreadDone() {
  TLogger::getInstance().debug("TKeepFileItem.ScanThreadDone - " + FStartFolder);
}

void TKeepFileItem::ScanThreadTerminate() {
  // Terminate also wakes a paused worker so that it can end.
  if (WorkerActive()) FThread->Terminate();
}

void TKeepFileItem::ScanThreadFinished() {
  FThread = nullptr;
  FStarted = false;
  FRunLock.reset();
  if (FDestroying) return;  // the job's owner and handlers may be going away with it
  if (Owner_) Owner_->ProcessCompleted(*this);
  ItemChanged();
}

void TKeepFileItem::StopAndWaitForWorker() {
  if (!WorkerActive()) return;
  Stop();
  ScanThreadTerminate();  // also a disabled job's worker
  FThreadExit->Wait();
}

}  // namespace bramble
