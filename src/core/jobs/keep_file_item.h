#pragma once
// One cleaning job: its settings, its three mask lists with their patterns, its schedule and its
// run state. While it exists its work folder has a registered logger (the log manager's), which a
// destroyed job leaves registered, so records handed over late still find it. Created, changed,
// started and stopped on the main thread; while a run is active the settings stand still (setters
// do nothing), so the worker reads them without a lock.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/jobs/job_types.h"
#include "core/jobs/pattern_cache.h"
#include "core/jobs/scheduler.h"
#include "core/logs/log_record.h"
#include "platform/service/folder_run_lock.h"

namespace bramble {

class TKeepFileItemOwner;
class TKeepFileItem;
class TScanFolderThread;
class TWorkerExit;

using TStatistic = std::function<void(TKeepFileItem& sender, const std::string& value)>;
using TFileStatistic =
    std::function<void(TKeepFileItem& sender, std::int64_t file_size, std::int64_t archive_size)>;
using TKeepFileItemChanged = std::function<void(TKeepFileItem& item)>;
// A finished log record; its fields stay apart so that a TAB in a file name cannot split them.
using TLogAdding = std::function<void(TKeepFileItem& sender, const TLogRecord& record)>;
using TLogBatchWriting = std::function<void(TKeepFileItem& sender, std::span<const TLogRecord> records)>;

inline constexpr char kDefaultDestination[] = "/Backup_Old_Files";
inline constexpr char kDefaultShortcutURL[] = "ftp://username:password@ftp.example.invalid/archive";
inline constexpr char kDefaultHelpFileName[] = "readme.txt";

class TKeepFileItem {
 public:
  explicit TKeepFileItem(TKeepFileItemOwner* owner = nullptr);
  // Asks a running worker to end and waits for it (serving the main loop meanwhile); a worker
  // that never ran is discarded without running. Not from inside the job's own record handler.
  ~TKeepFileItem();
  TKeepFileItem(const TKeepFileItem&) = delete;
  TKeepFileItem& operator=(const TKeepFileItem&) = delete;

  // Takes over the settings of `source` (not the queue state, the disk alarm, events or owner);
  // a running or paused job is stopped first, and its worker has ended before anything changes.
  void Copy(const TKeepFileItem& source);

  TKeepFileItemOwner* Owner() const { return Owner_; }
  void SetOwner(TKeepFileItemOwner* owner) { Owner_ = owner; }

  // --- Settings ---
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool value);
  bool Selected() const { return FSelected; }
  void SetSelected(bool value);
  bool ShowIgnore() const { return FShowIgnore; }
  void SetShowIgnore(bool value) { Change(FShowIgnore, value); }
  const std::string& StartFolder() const { return FStartFolder; }
  // Moves the job's log registration from the old folder's logger to the new one's.
  void SetStartFolder(const std::string& value);
  const std::string& Destination() const { return FDestination; }
  void SetDestination(const std::string& value) { Change(FDestination, value); }
  const std::string& FileMask() const { return FFileMask; }
  void SetFileMask(const std::string& value) { Change(FFileMask, value); }
  TKeepFileAction DoIt() const { return FDoIt; }
  void SetDoIt(TKeepFileAction value);
  std::int32_t KeepDate() const { return FKeepDate; }
  void SetKeepDate(std::int32_t value) { Change(FKeepDate, value); }
  TFileTimeType FileDate() const { return FFileDate; }
  void SetFileDate(TFileTimeType value) { Change(FFileDate, value); }
  bool IgnoreReadOnly() const { return FIgnoreReadOnly; }
  void SetIgnoreReadOnly(bool value) { Change(FIgnoreReadOnly, value); }
  bool IncludeSubFolders() const { return FIncludeSubFolders; }
  void SetIncludeSubFolders(bool value) { Change(FIncludeSubFolders, value); }
  bool DeleteEmptyFolders() const { return FDeleteEmptyFolders; }
  void SetDeleteEmptyFolders(bool value) { Change(FDeleteEmptyFolders, value); }
  std::uint32_t ModeCopy() const { return FModeCopy; }
  void SetModeCopy(std::uint32_t value) { Change(FModeCopy, value); }
  bool Ziping() const { return FZiping; }
  void SetZiping(bool value) { Change(FZiping, value); }
  bool RecreateEmptyFolders() const { return FRecreateEmptyFolders; }
  void SetRecreateEmptyFolders(bool value) { Change(FRecreateEmptyFolders, value); }
  bool RewriteExists() const { return FRewriteExists; }
  void SetRewriteExists(bool value) { Change(FRewriteExists, value); }
  bool CreateShortcut() const { return FCreateShortcut; }
  void SetCreateShortcut(bool value) { Change(FCreateShortcut, value); }
  bool DeleteBadShortcut() const { return FDeleteBadShortcut; }
  void SetDeleteBadShortcut(bool value) { Change(FDeleteBadShortcut, value); }
  bool CreateShortcutForFolder() const { return FCreateShortcutForFolder; }
  void SetCreateShortcutForFolder(bool value) { Change(FCreateShortcutForFolder, value); }
  bool ChangeShortcutToURL() const { return FChangeShortcutToURL; }
  void SetChangeShortcutToURL(bool value) { Change(FChangeShortcutToURL, value); }
  const std::string& ShortcutURL() const { return FShortcutURL; }
  void SetShortcutURL(const std::string& value);
  bool CreateHelpFile() const { return FCreateHelpFile; }
  void SetCreateHelpFile(bool value) { Change(FCreateHelpFile, value); }
  const std::string& HelpFileName() const { return FHelpFileName; }
  void SetHelpFileName(const std::string& value) { Change(FHelpFileName, value); }
  const std::vector<std::string>& HelpFileText() const { return FHelpFileText; }
  void SetHelpFileText(const std::vector<std::string>& lines) { Change(FHelpFileText, lines); }
  TThreadPriority Priority() const { return FPriority; }
  void SetPriority(TThreadPriority value);
  bool KeepSubfoldersStructure() const { return FKeepSubfoldersStructure; }
  void SetKeepSubfoldersStructure(bool value) { Change(FKeepSubfoldersStructure, value); }
  bool PurgeIfAllOld() const { return FPurgeIfAllOld; }
  void SetPurgeIfAllOld(bool value) { Change(FPurgeIfAllOld, value); }
  double LastFreeDiskAlarm() const { return FLastFreeDiskAlarm; }
  void SetLastFreeDiskAlarm(double value) { FLastFreeDiskAlarm = value; }
  // Free text without a setter of its own: the editor assigns it without a notification.
  std::string Description;
  const std::string& DestinationFileNameFormatter() const { return FDestFileNameFormatter; }
  void SetDestinationFileNameFormatter(const std::string& value) {
    Change(FDestFileNameFormatter, value);
  }
  bool TouchSourceFiles() const { return FTouchSourceFiles; }
  void SetTouchSourceFiles(bool value) { Change(FTouchSourceFiles, value); }
  bool TouchDestFiles() const { return FTouchDestFiles; }
  void SetTouchDestFiles(bool value) { Change(FTouchDestFiles, value); }
  TKeepFileTime TouchSourceTimes() const { return FTouchSourceTimes; }
  void SetTouchSourceTimes(TKeepFileTime value) { Change(FTouchSourceTimes, value); }
  TKeepFileTime TouchDestTimes() const { return FTouchDestTimes; }
  void SetTouchDestTimes(TKeepFileTime value) { Change(FTouchDestTimes, value); }
  bool AddIgnoredFilesToLog() const { return FAddIgnoredFilesToLog; }
  void SetAddIgnoredFilesToLog(bool value) { Change(FAddIgnoredFilesToLog, value); }
  bool AddIncludedFilesToLog() const { return FAddIncludedFilesToLog; }
  void SetAddIncludedFilesToLog(bool value) { Change(FAddIncludedFilesToLog, value); }
  bool AddNotIncludedFilesToLog() const { return FAddNotIncludedFilesToLog; }
  void SetAddNotIncludedFilesToLog(bool value) { Change(FAddNotIncludedFilesToLog, value); }

  TScheduler& Scheduler() { return FScheduler; }
  const TScheduler& Scheduler() const { return FScheduler; }

  // --- The three mask lists and their patterns (one pattern per entry, same order) ---
  void AddInclude(const std::string& entry);
  void AddIgnore(const std::string& entry);
  // A folder entry always ends with "/": a missing one is added to the stored entry.
  void AddEmptyFolderIgnore(const std::string& entry);
  // Replace a whole list (loading, editing); ignored while running.
  void SetIncludeFileList(const std::vector<std::string>& entries);
  void SetIgnoredFileList(const std::vector<std::string>& entries);
  void SetIgnoredEmptyFoldersList(const std::vector<std::string>& entries);
  // After loading from the job-list file: an empty include list becomes "*.*", all patterns anew.
  void RebuildRegExpLists();

  const std::vector<std::string>& IncludeFileList() const { return FIncludeFileList; }
  const std::vector<std::string>& IgnoredFileList() const { return FIgnoredFileList; }
  const std::vector<std::string>& IgnoredEmptyFoldersList() const {
    return FIgnoredEmptyFoldersList;
  }
  const std::vector<std::string>& IncludeFileListRegExp() const { return FIncludeFileListRegExp; }
  const std::vector<std::string>& IgnoredFileListRegExp() const { return FIgnoredFileListRegExp; }
  const std::vector<std::string>& IgnoredEmptyFoldersListRegExp() const {
    return FIgnoredEmptyFoldersListRegExp;
  }
  // The compiled patterns of this job; the worker of a run is its only user meanwhile.
  TPatternCache& Patterns() const { return FPatterns; }

  int GetCountInclude() const { return static_cast<int>(FIncludeFileList.size()); }
  int GetCountIgnore() const { return static_cast<int>(FIgnoredFileList.size()); }
  int GetCountEmptyFolderIgnore() const {
    return static_cast<int>(FIgnoredEmptyFoldersList.size());
  }
  // The entry, or an empty text past the end.
  std::string GetIncludeFile(int index) const;
  std::string GetIgnoredFile(int index) const;
  std::string GetIgnoredEmptyFolder(int index) const;
  // The entries joined by ", ".
  std::string GetIncludeList() const;
  std::string GetIgnoreList() const;
  std::string GetEmptyFoldersIgnoreList() const;
  // Lines the job grid gives the job: 1, plus the ignore entries when they are shown.
  int CountLines() const;

  // --- Run state and run control (main thread) ---
  // A run is active; false between runs and while paused.
  bool Started() const { return FStarted; }
  bool StartWaiting() const { return FStartWaiting; }
  void SetStartWaiting(bool value) { FStartWaiting = value; }
  std::int32_t NumberStartWaiting() const { return FNumberStartWaiting; }
  void SetNumberStartWaiting(std::int32_t value) { FNumberStartWaiting = value; }

  // Hands an enabled, idle job to the owner's start queue.
  void Start();
  // Starts a run without the queue: checks the work folder and the destination (creating a
  // missing destination of a move or copy), takes the work folder's run lock, then resumes the
  // worker. A failed check writes its "Error" record and leaves the job idle, without a worker.
  // A run lock held by another run (another process, or a job of this one on the same folder
  // under another spelling) leaves it idle too, with a trace line: RunsElsewhere() tells so until
  // the next start; a lock that cannot be taken at all lets it run, with a trace line. A paused
  // job goes on with the same worker.
  void SimplyStart();
  bool RunsElsewhere() const { return FRunsElsewhere; }
  // Takes a waiting job out of the queue; asks a running or paused worker to end, with the event
  // at once; the worker writes "Thread Stoped." at its next check point, after the records of all
  // it handled before. The job stays Started until the worker has ended.
  void Stop();
  // Makes a running job's worker wait at its next check point; Started turns false meanwhile.
  void Pause();
  // Lets a paused job's worker go on. A job without a paused worker is left as it is.
  void Continue();
  // Stops a running or paused job and returns once its worker has ended, serving the main loop
  // meanwhile; for whatever must change the settings of a job that may be running (loading,
  // copying). Not from inside the job's own record handler: the worker waits for that to return.
  void StopAndWaitForWorker();
  // The worker of the current run; null between runs. Not owned: it frees itself when it ends.
  TScanFolderThread* Thread() const { return FThread; }

  // The schedule's last-run text, and its next-run text ("never" when nothing is due).
  std::string LastScanTime() const;
  std::string NextScanTime();

  // --- Events and reporting (the job passes itself as sender) ---
  // Writes a record where it is kept (the job log) the moment it arises, on the thread it arises
  // on; it must be safe to call from a worker. OnAddLog then tells the observers on the main
  // thread.
  TLogAdding OnWriteLog;
  // Several records at once, in order, as OnWriteLog for each would write them; unset, OnWriteLog
  // is called for each.
  TLogBatchWriting OnWriteLogs;
  TLogAdding OnAddLog;
  TStatistic OnStatistic;
  TStatistic OnScanedFile;
  TFileStatistic OnFileStatistic;
  TKeepFileItemChanged OnItemChanged;

  void WriteLogRecord(const TLogRecord& log);
  void WriteLogRecords(std::span<const TLogRecord> records);
  void LogAdding(const TLogRecord& log);

  // --- The job's log file: the logger of its work folder (any thread) ---
  // Appends `record` to the log file of the work folder; false when nothing was written.
  bool AddLog(const TLogRecord& record);
  bool AddLogs(std::span<const TLogRecord> records);
  // The log file's name; empty when the work folder has no log file.
  std::string GetLogFileName() const;
  void ShowStatistic(const std::string& statistic);
  void ShowScanedFile(const std::string& statistic);
  void AddFileStatistic(std::int64_t file_size, std::int64_t archive_size);

 protected:
  // The run control sets the run flag; nothing else does.
  void SetStartedState(bool started);

 private:
  friend class TScanFolderThread;

  template <class T>
  void Change(T& field, const T& value) {
    if (RunLocked() || field == value) return;
    field = value;
    ItemChanged();
  }
  void ItemChanged();
  void OnSchedulerTimer();
  // The work folder changes: its logger registration follows it.
  void MoveStartFolder(const std::string& value);
  // Settings stand still while a worker is running or paused: it reads them without a lock.
  bool RunLocked() const;
  bool WorkerActive() const;

  // Worker hooks.
  void ScanThreadCreate();
  void ScanThreadDone();
  void ScanThreadTerminate();
  // The worker has ended (main thread): the job is idle again.
  void ScanThreadFinished();
  void DiscardWorkerThatNeverRan();
  bool StartFolderAndDestinationReady();
  bool TakeRunLock();
  void ChangeList(std::vector<std::string>& list, const std::vector<std::string>& entries);
  void RebuildPatterns(const std::vector<std::string>& list);

  TKeepFileItemOwner* Owner_ = nullptr;
  bool FEnabled = true;
  TScheduler FScheduler;
  bool FStarted = false;
  bool FSelected = false;
  bool FShowIgnore = false;
  std::string FStartFolder;
  std::string FDestination = kDefaultDestination;
  std::string FFileMask = "*.*";
  TKeepFileAction FDoIt = TKeepFileAction::afMove;
  std::int32_t FKeepDate = 0;
  TFileTimeType FFileDate = TFileTimeType::ftCreationTime;
  bool FIgnoreReadOnly = false;
  bool FIncludeSubFolders = false;
  bool FDeleteEmptyFolders = false;
  std::uint32_t FModeCopy = 0;
  bool FZiping = false;
  bool FRecreateEmptyFolders = false;
  bool FRewriteExists = true;
  bool FCreateShortcut = false;
  bool FDeleteBadShortcut = false;
  bool FCreateShortcutForFolder = false;
  bool FChangeShortcutToURL = false;
  std::string FShortcutURL = kDefaultShortcutURL;
  bool FCreateHelpFile = false;
  std::string FHelpFileName = kDefaultHelpFileName;
  std::vector<std::string> FHelpFileText;
  TThreadPriority FPriority = TThreadPriority::tpIdle;
  bool FStartWaiting = false;
  std::int32_t FNumberStartWaiting = 0;
  bool FKeepSubfoldersStructure = true;
  bool FPurgeIfAllOld = false;
  double FLastFreeDiskAlarm = -1.0;
  std::string FDestFileNameFormatter;
  bool FTouchSourceFiles = false;
  bool FTouchDestFiles = false;
  TKeepFileTime FTouchSourceTimes = 0;
  TKeepFileTime FTouchDestTimes = 0;
  bool FAddIgnoredFilesToLog = false;
  bool FAddIncludedFilesToLog = false;
  bool FAddNotIncludedFilesToLog = false;
  std::vector<std::string> FIncludeFileList;
  std::vector<std::string> FIgnoredFileList;
  std::vector<std::string> FIgnoredEmptyFoldersList;
  std::vector<std::string> FIncludeFileListRegExp;
  std::vector<std::string> FIgnoredFileListRegExp;
  std::vector<std::string> FIgnoredEmptyFoldersListRegExp;
  mutable TPatternCache FPatterns;
  TScanFolderThread* FThread = nullptr;
  std::shared_ptr<TWorkerExit> FThreadExit;  // of FThread
  bool FDestroying = false;
  // Held from the start of a run until its worker has ended.
  std::optional<FolderRunLock> FRunLock;
  bool FRunsElsewhere = false;
};

// The short text of a keep time: "2 weeks", "90 minutes" (unit words from the language table).
std::string KeepTimeText(std::int32_t keep_date);
// "Empty", or the non-empty lists' counts joined by " & " ("2 files & 1 empty folders").
std::string ListsSummaryText(const TKeepFileItem& item);

}  // namespace bramble
