#include "core/scan/scan_folder_thread.h"

#include <atomic>
#include <exception>
#include <utility>

#include "core/control/process_main_loop.h"
#include "core/jobs/keep_file_item.h"
#include "core/logs/logger.h"
#include "core/scan/log_record.h"
#include "core/scan/progress_text.h"
#include "core/scan/record_hand_over.h"
#include "core/scan/worker_exit.h"
#include "core/scan/worker_priority.h"
#include "core/settings/runtime_settings.h"
#include "core/text/language.h"
#include "platform/time/clock.h"

namespace bramble {
namespace {

void TraceEscaped(const std::string& where) {
  try {
    throw;
  } catch (const std::exception& e) {
    TLogger::getInstance().error("TScanFolderThread." + where + " - " + e.what());
  } catch (...) {
    TLogger::getInstance().error("TScanFolderThread." + where + " - unknown exception");
  }
}

}  // namespace

TScanFolderThread::TScanFolderThread(TKeepFileItem& data)
    : FOptions(data),
      FStartFolder(data.StartFolder()),
      FSettings(RuntimeSettings()),
      FPriority(data.Priority()),
      FExit(std::make_shared<TWorkerExit>()),
      FRecords(TRecordHandOver::Create(data)) {
  Trace("Create");
}

TScanFolderThread::~TScanFolderThread() {
  Trace("Destroy");
  // Only the worker's own thread gets here with a running thread: it is ending itself, and its
  // records were closed on the main thread. A worker that never ran is discarded there.
  if (FThread.joinable()) {
    FThread.detach();
  } else {
    FRecords->Close();
  }
}

void TScanFolderThread::Trace(const std::string& operation) const {
  TLogger::getInstance().debug("TScanFolderThread." + operation + " - " + FStartFolder);
}

void TScanFolderThread::Resume() {
  TLogger::getInstance().debug("TScanFolderThread.Resume() - " + FStartFolder);
  std::lock_guard lock(FMutex);
  FPaused = false;
  FHeld.store(FTerminated);
  if (!FStartedThread) {
    FStartedThread = true;
    FThread = std::thread([this] { ThreadMain(); });
    return;
  }
  FResumed.notify_all();
}

void TScanFolderThread::Suspend() {
  std::lock_guard lock(FMutex);
  if (FStartedThread && !FTerminated) {
    FPaused = true;
    FHeld.store(true);
  }
}

void TScanFolderThread::Terminate() {
  TLogger::getInstance().debug("TScanFolderThread.Terminate() - " + FStartFolder);
  std::lock_guard lock(FMutex);
  AskToEnd();
}

bool TScanFolderThread::Stop() {
  TLogger::getInstance().debug("TScanFolderThread.Terminate() - " + FStartFolder);
  std::lock_guard lock(FMutex);
  if (FTerminated || FCheckPointsOver) return false;
  FStopRecordDue = true;
  AskToEnd();
  return true;
}

void TScanFolderThread::AskToEnd() {
  FTerminated = true;
  FPaused = false;
  FHeld.store(true);
  FResumed.notify_all();
}

bool TScanFolderThread::Terminated() const {
  std::lock_guard lock(FMutex);
  return FTerminated;
}

bool TScanFolderThread::Suspended() const {
  std::lock_guard lock(FMutex);
  return FPaused || !FStartedThread;
}

bool TScanFolderThread::HasStarted() const {
  std::lock_guard lock(FMutex);
  return FStartedThread;
}

bool TScanFolderThread::CheckTerminated() {
  if (!FHeld.load()) return false;
  {
    std::unique_lock lock(FMutex);
    FResumed.wait(lock, [this] { return !FPaused || FTerminated; });
    if (!FTerminated) return false;
  }
  WriteStopRecord(false);
  return true;
}

// The stop's record is the worker's to write: only it knows which records came before the stop,
// whatever the main thread and the reader of the folders still hold.
void TScanFolderThread::WriteStopRecord(bool last_check_point) {
  bool due = false;
  {
    std::lock_guard lock(FMutex);
    if (last_check_point) FCheckPointsOver = true;
    due = std::exchange(FStopRecordDue, false);
  }
  if (due) WriteLog(LogRecordNow({kRecordThreadStoped, FOptions.StartFolder(), kKeptFolder}));
}

bool TScanFolderThread::WaitUnlessTerminated(std::chrono::milliseconds pause) {
  std::unique_lock lock(FMutex);
  return FResumed.wait_for(lock, pause, [this] { return FTerminated; });
}

void TScanFolderThread::SetPriority(TThreadPriority priority) {
  FPriority.store(priority);
  if (const int id = FThreadId.load(); id != 0) ApplyThreadScheduling(id, SchedulingFor(priority));
}

void TScanFolderThread::ApplyPriority() {
  FThreadId.store(CurrentThreadId());
  // A level the process may not take leaves the thread as it is.
  ApplyThreadScheduling(FThreadId.load(), SchedulingFor(FPriority.load()));
}

void TScanFolderThread::ThreadMain() {
  // Resume holds the lock until FThread is assigned; only then may the run (and its end) begin.
  { std::lock_guard gate(FMutex); }
  ApplyPriority();
  try {
    Execute();
  } catch (...) {
    TraceEscaped("Execute()");
  }
  EndOfRun();
}

// The run is over: the job hears of it on the main thread, then the worker frees itself. After
// `delete this` nothing of the worker or the job may be touched.
void TScanFolderThread::EndOfRun() {
  const std::shared_ptr<TWorkerExit> exit = FExit;
  TKeepFileItem& job = FOptions;
  const auto tell_job = [this, &job] {
    // Every record of the run reaches the observers before the job hears that it ended.
    FRecords->Close();
    if (OnTerminate) OnTerminate();
    job.ScanThreadFinished();
  };
  bool told = false;
  try {
    told = CallOnMainThread(tell_job);
  } catch (...) {
    TraceEscaped("Destroy");
    told = true;
  }
  // A loop that serves no more calls belongs to a program that is ending: tell the job here.
  if (!told) tell_job();
  delete this;
  exit->Signal();
}

void TScanFolderThread::WriteLog(TLogRecord record) {
  try {
    FRecords->Add(std::move(record));
  } catch (...) {
    TraceEscaped("WriteLog");
  }
}

namespace {

std::atomic<std::chrono::milliseconds::rep> g_show_interval_ms{100};

// Whether a text shown at `shown` may be shown again; takes the moment when it may.
bool Due(std::chrono::steady_clock::time_point& shown) {
  const auto interval = std::chrono::milliseconds(g_show_interval_ms.load());
  if (interval.count() == 0) return true;
  const auto now = CoarseSteadyNow();
  if (now - shown < interval) return false;
  shown = now;
  return true;
}

}  // namespace

void SetShowIntervalForTesting(std::chrono::milliseconds interval) {
  g_show_interval_ms.store(interval.count());
}

void TScanFolderThread::ShowProgress(bool now) {
  if (!Due(FProgressShown) && !now) return;
  try {
    FOptions.ShowStatistic(ProgressText(FCounters));
  } catch (...) {
    TraceEscaped("ShowProgress");
  }
}

void TScanFolderThread::ShowScanedFile(const std::string& path, int word) {
  if (!Due(FFileShown)) return;
  try {
    FOptions.ShowScanedFile(path + " - " + LanguageText(word));
  } catch (...) {
    TraceEscaped("ShowScanedFile");
  }
}

void TScanFolderThread::AddFileStatistic(std::int64_t file_size, std::int64_t archive_size) {
  try {
    FOptions.AddFileStatistic(file_size, archive_size);
  } catch (...) {
    TraceEscaped("AddFileStatistic");
  }
}

}  // namespace bramble
