#pragma once
// The job manager: holds the jobs, checks their schedules twice a second, admits jobs through a
// start queue (a limit on jobs running at once; never two jobs on one folder together), forwards
// the jobs' events and tells observers that the list changed. Lives on the main thread; only the
// start queue is also entered from elsewhere, under its lock.

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <sys/types.h>
#include <string>
#include <vector>

#include "core/control/disk_check.h"
#include "core/control/keep_file_list.h"
#include "core/control/keep_files_change_link.h"
#include "core/control/main_loop.h"
#include "core/jobs/keep_file_item_owner.h"

namespace bramble {

class TKeepFiles final : public TKeepFileItemOwner {
 public:
  // Starts the 500 ms check on `loop`, which must outlive the manager.
  explicit TKeepFiles(MainLoop& loop);
  // Stops all jobs, writes the job list, unregisters observers and destroys the jobs.
  ~TKeepFiles();
  TKeepFiles(const TKeepFiles&) = delete;
  TKeepFiles& operator=(const TKeepFiles&) = delete;

  TKeepFileList& Items() { return FKeepFileList; }
  MainLoop& Loop() const { return Loop_; }

  void CheckTime();
  // Held checks start no job (a paused service); running jobs are not touched.
  void SetChecksHeld(bool held) { FChecksHeld = held; }
  bool ChecksHeld() const { return FChecksHeld; }
  bool Disabled() const { return FDisabled; }
  void SetDisabled(bool value);

  bool StartByTurns() const { return FStartByTurns; }
  void SetStartByTurns(bool value) { FStartByTurns = value; }
  std::int32_t StartMaxAtOnce() const { return FStartMaxAtOnce; }
  // Values below 1 are ignored.
  void SetStartMaxAtOnce(std::int32_t value);
  bool StartConsiderPriority = true;

  // --- The job-list file ---
  const std::string& IniFile() const { return FIniFile; }
  // A different path is stored and loaded at once.
  void SetIniFile(const std::string& path);
  void UpdateIniFile() { LoadFromFile(FIniFile); }
  // Replaces the jobs with those of the file; jobs saved while running start again. A failure is
  // reported through OnError and leaves ErrorLoadingIniFile set. A file cut short is no failure:
  // its whole jobs and the part of the cut one are loaded, and only the trace tells of the cut.
  bool LoadFromFile(const std::string& path);
  bool SaveToFile(const std::string& path);
  bool ErrorLoadingIniFile() const { return FErrorLoadingIniFile; }
  // Writes the jobs to the job-list file as the destructor does: not when there is none, nor when
  // it was refused at load (what it holds would be lost). False when nothing was written.
  bool SaveIniFile();
  // Lets go of the job-list file without writing it: another program (the service) has taken the
  // jobs over and may write the file itself, so neither SaveIniFile nor the destructor touch it.
  void DetachIniFile() { FIniFile.clear(); }
  // When set, a job-list file owned by another user or writable by group or others is refused:
  // a manager running as root sets 0, so that no other user can hand it jobs.
  std::optional<uid_t> TrustedOwner;
  bool LoadingList() const { return FLoadingList; }
  // The error boxes of the job-list file: the desktop program shows them, the service logs them.
  std::function<void(const std::string& message)> OnError;

  // --- The start queue ---
  bool isNeedWaitSimilarTask(const TKeepFileItem& item) const;
  void GoToStartQueue(TKeepFileItem& item) override;
  void ProcessCompleted(TKeepFileItem& item) override;
  void RedrawFolderIcon(TKeepFileItem& item) override;
  std::int32_t CountTurnsStarted() const { return FCountTurnsStarted; }

  void ThreadsStart();
  void ThreadsStop();
  void ThreadsPause();
  void ThreadsContinue();

  // --- Disk-space alarms ---
  // Where the periodic check learns the free bytes of a drive; empty: from the file system.
  TFreeSpaceSource FreeSpaceSource;

  // --- Folder marks ---
  // Where the six folder icons are found; empty (the default): no folder is marked or unmarked.
  const std::string& ProgramFolder() const { return FProgramFolder; }
  void SetProgramFolder(const std::string& folder) { FProgramFolder = folder; }
  // Folders are marked only while it is on; off, marking a folder takes its mark off.
  bool ChangeKeepFolderIcon() const { return FChangeKeepFolderIcon; }
  void SetChangeKeepFolderIcon(bool value) { FChangeKeepFolderIcon = value; }
  // Marks (DoCreate) or unmarks the folder of `Item`; a missing folder is created to be marked,
  // never to be unmarked (the job may be going away). A report job alone on its folder leaves
  // the folder as it is. Errors are swallowed.
  void UpdateFolderIcon(TKeepFileItem& Item, bool DoCreate);
  void UpdateFoldersIcon(bool DoCreate);
  // A new, disabled job on `FolderName` keeping files for one day; its folder is marked.
  TKeepFileItem& AddKeepFolder(const std::string& FolderName);

  // --- Observers and forwarded events ---
  void RegisterChanges(TKeepFilesChangeLink& link);
  void UnRegisterChanges(TKeepFilesChangeLink& link);
  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();

  // Set before any job runs: a worker calls it (see TKeepFileItem::OnWriteLog).
  TLogAdding OnWriteLog;
  // Unset, OnWriteLog is called for each record.
  TLogBatchWriting OnWriteLogs;
  TLogAdding OnAddLog;
  TStatistic OnStatistic;
  TStatistic OnScanedFile;
  TFileStatistic OnFileStatistic;
  TKeepFileItemChanged OnItemChanged;
  std::function<void(TKeepFiles& sender)> OnChange;

  void WriteLog(TKeepFileItem& sender, const TLogRecord& log);
  void WriteLogs(TKeepFileItem& sender, std::span<const TLogRecord> records);
  void LogAdding(TKeepFileItem& sender, const TLogRecord& log);
  void Statistic(TKeepFileItem& sender, const std::string& log);
  void ScanedFile(TKeepFileItem& sender, const std::string& log);
  void FileStatistic(TKeepFileItem& sender, std::int64_t file_size, std::int64_t archive_size);
  // A job changed; from a worker thread the notice is handed to the main thread.
  void ItemChanged(TKeepFileItem& item);
  void Changed();

  // Orders the jobs by one of the job grid's eight columns (0..7).
  void SortItemsByColumn(int column);

 private:
  void ItemChangedOnMainThread(TKeepFileItem& item);
  std::int32_t HighestQueuePlace() const;
  // Starts a job counted in FCountTurnsStarted; a refused start gives its count back.
  void StartCounted(TKeepFileItem& item);
  void StartHead();

  MainLoop& Loop_;
  MainLoop::TimerId FTimer = 0;
  bool FDisabled = false;
  std::string FIniFile;
  TKeepFileList FKeepFileList{this};
  bool FChanged = false;
  std::vector<TKeepFilesChangeLink*> FClients;
  std::int32_t FUpdateCount = 0;
  bool FErrorLoadingIniFile = false;
  // The job-list file was there but refused or unreadable: it is not overwritten at the end.
  bool FIniFileRefused = false;
  bool FChecksHeld = false;
  bool FStartByTurns = false;
  std::int32_t FStartMaxAtOnce = 1;
  std::int32_t FCountTurnsStarted = 0;
  bool FLoadingList = false;
  std::string FProgramFolder;
  bool FChangeKeepFolderIcon = false;
  std::recursive_mutex CriticalLookQueue;
  std::mutex CriticalSaveToFileVer;
};

}  // namespace bramble
