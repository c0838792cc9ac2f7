#pragma once
// The worker of one run of a job. The job creates it suspended and starts it with Resume; it
// walks the job's folder, hands every log record to the main thread and waits until that has
// taken it, and at the end tells the job on the main thread and frees itself.
//
// Pause and stop are requests: the run looks at them at its check points (before each folder,
// after each listed entry), so a file action in progress always finishes first.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "core/actions/last_error_text.h"
#include "core/jobs/job_types.h"
#include "core/logs/log_record.h"
#include "core/scan/scan_counters.h"
#include "core/scan/target_folder.h"
#include "core/settings/settings.h"
#include "platform/fs/folder_handle.h"
#include "platform/fs/space_releaser.h"

namespace bramble {

class TKeepFileItem;
class TRecordHandOver;
class TWorkerExit;

// The shortest time between two progress or current-file texts of a worker (100 ms); tests that
// look at every text set 0.
void SetShowIntervalForTesting(std::chrono::milliseconds interval);

class TScanFolderThread {
 public:
  // Suspended: nothing runs until Resume.
  explicit TScanFolderThread(TKeepFileItem& data);
  // Only for a worker that never ran, which its job discards; a worker that ran frees itself.
  ~TScanFolderThread();
  TScanFolderThread(const TScanFolderThread&) = delete;
  TScanFolderThread& operator=(const TScanFolderThread&) = delete;

  // --- Control (main thread) ---
  // Starts the run the first time; afterwards lets a paused run go on.
  void Resume();
  // Makes the run wait at its next check point until Resume or Terminate.
  void Suspend();
  // Asks the run to end at its next check point; a paused run wakes up to end.
  void Terminate();
  // The same for a stop: at that check point the run writes "Thread Stoped." after the records
  // of all it handled before. False, and nothing asked, when the run was asked to end already or
  // is past its last check point (writing its totals).
  bool Stop();
  bool Terminated() const;
  // Paused, or not started yet.
  bool Suspended() const;
  // Resume has been called once: the run is going, paused or ending.
  bool HasStarted() const;
  // Applied at once to a running thread; a thread not started yet takes it when it starts.
  void SetPriority(TThreadPriority priority);
  TThreadPriority Priority() const { return FPriority.load(); }
  // Raised on the main thread when the run is over, before the job hears of it.
  std::function<void()> OnTerminate;
  // Signalled once the worker has let go of its job.
  std::shared_ptr<TWorkerExit> Exit() const { return FExit; }

  // --- For the walk and the file actions (worker thread) ---
  const TKeepFileItem& Options() const { return FOptions; }
  TScanCounters& Counters() { return FCounters; }
  const TScanCounters& Counters() const { return FCounters; }
  std::int64_t TotalFileSize = 0;  // bytes handled in this run
  bool AllOld = false;             // result of the check pass of an all-or-nothing run
  bool DidIt = true;               // false while Execute does its work
  // The message of this worker's last failed file operation or packing step.
  TLastErrorText LastErrorText;
  // Where moved and copied files go, kept open from one file to the next.
  TTargetFolderCache TargetFolders;
  // Frees the space of deleted files while the walk goes on; drained when the walk ends.
  TSpaceReleaser SpaceReleaser;
  // The program's settings as they were when the run began (retries, packing).
  const Settings& RunSettings() const { return *FSettings; }
  // The folder the run walks: the work folder without trailing "/" ("" for the root).
  const std::string& WalkedFolder() const { return FWalkedFolder; }

  // The check point: waits while the run is paused, then tells whether it should end.
  bool CheckTerminated();
  // Waits `pause` unless the run is asked to end first; true when it is to end.
  bool WaitUnlessTerminated(std::chrono::milliseconds pause);
  // Writes `record` to the job log at once and hands it on to the job's OnAddLog on the main
  // thread (see TRecordHandOver). A handler that throws loses only its record.
  void WriteLog(TLogRecord record);
  // The progress line to the job's OnStatistic. Shown at most ten times a second (no eye follows
  // faster, and the text costs more than listing an entry) unless `now`.
  void ShowProgress(bool now = false);
  // "path - word" to the job's OnScanedFile, at most ten times a second; `word` is a language
  // text number.
  void ShowScanedFile(const std::string& path, int word);
  // The sizes of one handled file (or a report run's totals) to the job's OnFileStatistic.
  void AddFileStatistic(std::int64_t file_size, std::int64_t archive_size);

 private:
  void ThreadMain();
  void EndOfRun();
  void AskToEnd();  // with FMutex held
  // Writes the stop's record if a stop asked for it and it is not written yet. After the last
  // check point a stop comes too late to be recorded.
  void WriteStopRecord(bool last_check_point);
  void ApplyPriority();
  void Trace(const std::string& operation) const;

  // The run itself (scan_execute.cpp).
  void Execute();
  void DoWork();
  std::optional<FolderHandle> OpenWorkFolder();
  void RecreateFolders(const FolderHandle& work_folder);
  void RecreateHelpFile(const FolderHandle& work_folder, bool force);
  void WriteTotals();

  TKeepFileItem& FOptions;
  const std::string FStartFolder;  // as at creation, for the trace lines of the destructor
  std::string FWalkedFolder;
  std::shared_ptr<const Settings> FSettings;
  TScanCounters FCounters;
  std::atomic<TThreadPriority> FPriority;
  std::atomic<int> FThreadId{0};
  std::shared_ptr<TWorkerExit> FExit;
  std::shared_ptr<TRecordHandOver> FRecords;
  std::chrono::steady_clock::time_point FProgressShown{};
  std::chrono::steady_clock::time_point FFileShown{};

  mutable std::mutex FMutex;  // guards the five flags below
  std::condition_variable FResumed;
  bool FStartedThread = false;
  bool FPaused = false;
  bool FTerminated = false;
  bool FStopRecordDue = false;
  bool FCheckPointsOver = false;
  // FPaused || FTerminated, written under FMutex: the walk asks after every entry, and takes the
  // lock only when it has to wait or stop.
  std::atomic<bool> FHeld{false};
  std::thread FThread;
};

}  // namespace bramble
