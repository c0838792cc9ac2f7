/*
 * Runs the job manager: a 500 ms timer drives each job's schedule check, and jobs asking to start
 * pass through a queue kept by GoToStartQueue, ProcessCompleted and StartHead. FCountTurnsStarted
 * counts running turns, and queued jobs carry places counted from 1. Loading and saving the
 * job-list file share one lock, and BeginUpdate and EndUpdate gather change notices into one. Job
 * events are forwarded to the On handlers, and item changes from worker threads are posted to the
 * main thread.
 */
#include "core/control/keep_files.h"

#include <algorithm>
#include <chrono>

#include "core/control/job_sort.h"
#include "core/jobs/job_list_file.h"
#include "core/logs/logger.h"

namespace bramble {
namespace {

constexpr std::chrono::milliseconds kCheckInterval{500};

void Trace(const std::string& line) {
  TLogger::getInstance().debug(line);
}

std::string QueueLine(const char* step, const TKeepFileItem& item) {
  return std::string(step) + " Item=" + item.Description;
}

}  // namespace

TKeepFiles::TKeepFiles(MainLoop& loop) : Loop_(loop) {
  FTimer = Loop_.StartTimer(kCheckInterval, [this] { CheckTime(); });
}

// The timer is stopped first so that no check starts a job during teardown. OnChange is cleared
// before Clear, so destroying the jobs reaches no observer.
TKeepFiles::~TKeepFiles() {
  Loop_.StopTimer(FTimer);
  ThreadsStop();
  SaveIniFile();
  while (!FClients.empty()) UnRegisterChanges(*FClients.back());
  OnChange = nullptr;
  FKeepFileList.Clear();
}

// Checks are skipped while a load replaces the list and while checks are held, so no schedule
// fires on half-loaded jobs.
void TKeepFiles::CheckTime() {
  if (!FLoadingList && !FChecksHeld) FKeepFileList.CheckTime();
}

void TKeepFiles::SetDisabled(bool value) {
  if (value == FDisabled) return;
  if (!FDisabled) ThreadsStop();
  FDisabled = value;
  if (FDisabled) {
    Loop_.StopTimer(FTimer);
  } else {
    FTimer = Loop_.StartTimer(kCheckInterval, [this] { CheckTime(); });
  }
}

// The same value, or one below 1, leaves the limit unchanged, so the limit stays at least 1.
void TKeepFiles::SetStartMaxAtOnce(std::int32_t value) {
  if (value != FStartMaxAtOnce && value > 0) FStartMaxAtOnce = value;
}

void TKeepFiles::SetIniFile(const std::string& path) {
  if (path == FIniFile) return;
  FIniFile = path;
  LoadFromFile(path);
}

bool TKeepFiles::LoadFromFile(const std::string& path) {
  std::vector<TKeepFileItem*> to_start;
  {
    std::lock_guard lock(CriticalSaveToFileVer);
    FLoadingList = true;
    FErrorLoadingIniFile = true;
    // BeginUpdate holds back the notice that each Append raises, so observers hear of the new list
    // only once updates end.
    BeginUpdate();
    JobListLoad load = LoadJobListFile(path, JobListReadOptions{TrustedOwner});
    // Only a refusal of the configured file blocks later saves; loading any other path leaves
    // FIniFileRefused as it was.
    if (path == FIniFile) FIniFileRefused = !load.error.empty();
    // A negative version leaves the current jobs and their folder marks as they were, and
    // FErrorLoadingIniFile stays set. Otherwise the old folders are unmarked before their jobs go,
    // and the new folders are marked after.
    if (load.version >= 0) {
      UpdateFoldersIcon(false);
      FKeepFileList.Clear();
      for (auto& job : load.jobs) {
        TKeepFileItem* item = job.item.get();
        FKeepFileList.Append(std::move(job.item));
        if (job.was_started) to_start.push_back(item);
      }
      UpdateFoldersIcon(true);
      FErrorLoadingIniFile = false;
    }
    EndUpdate();
    Changed();
    FLoadingList = false;
    // A file cut short loads what it holds without a message; its damage is in the trace.
    if (!load.error.empty() && OnError) OnError(load.error);
  }
  // Jobs that were running when the list was saved run again.
  for (TKeepFileItem* item : to_start) item->Start();
  return !FErrorLoadingIniFile;
}

bool TKeepFiles::SaveIniFile() {
  return !FIniFile.empty() && !FIniFileRefused && SaveToFile(FIniFile);
}

bool TKeepFiles::SaveToFile(const std::string& path) {
  // Saving takes the same lock as loading, so a save never writes a list that a load is halfway
  // through replacing.
  std::lock_guard lock(CriticalSaveToFileVer);
  std::vector<const TKeepFileItem*> jobs;
  for (const auto& item : FKeepFileList) jobs.push_back(item.get());
  std::string error;
  if (SaveJobListFile(path, jobs, &error)) return true;
  Trace("TKeepFiles.SaveToFile() - " + error);
  return false;
}

bool TKeepFiles::isNeedWaitSimilarTask(const TKeepFileItem& item) const {
  return FKeepFileList.FindStartedItem(item.StartFolder()) >= 0;
}

std::int32_t TKeepFiles::HighestQueuePlace() const {
  // The result is zero when nothing is queued, so the first queued job gets place 1.
  std::int32_t highest = 0;
  for (const auto& job : FKeepFileList) {
    if (job->StartWaiting()) highest = std::max(highest, job->NumberStartWaiting());
  }
  return highest;
}

void TKeepFiles::GoToStartQueue(TKeepFileItem& item) {
  std::lock_guard lock(CriticalLookQueue);
  Trace(QueueLine("GoToStartQueue() - (1)", item));
  const bool similar = isNeedWaitSimilarTask(item);
  // The running count is recounted from the jobs' Started flags on each call rather than trusted
  // from earlier increments.
  FCountTurnsStarted = static_cast<std::int32_t>(std::count_if(
      FKeepFileList.begin(), FKeepFileList.end(), [](const auto& job) { return job->Started(); }));
  // Example with StartMaxAtOnce 2: with turns on and two jobs running, a third job gets place
  // HighestQueuePlace()+1. With turns off it starts at once, unless a started job shares its
  // folder, which queues it.
  if (FStartByTurns || similar) {
    Trace(QueueLine("GoToStartQueue() - (2)", item));
    if (similar || FCountTurnsStarted >= FStartMaxAtOnce) {
      Trace(QueueLine("GoToStartQueue() - (3)", item));
      const std::int32_t place = HighestQueuePlace() + 1;
      item.SetStartWaiting(true);
      item.SetNumberStartWaiting(place);
    } else {
      ++FCountTurnsStarted;
      Trace(QueueLine("GoToStartQueue() - (4)", item) +
            " CountTurnsStarted=" + std::to_string(FCountTurnsStarted));
      StartCounted(item);
    }
  } else {
    ++FCountTurnsStarted;
    Trace(QueueLine("GoToStartQueue() - (5)", item) +
          " CountTurnsStarted=" + std::to_string(FCountTurnsStarted));
    StartCounted(item);
  }
  Trace(QueueLine("GoToStartQueue() - (end)", item));
}

void TKeepFiles::ProcessCompleted(TKeepFileItem& item) {
  std::lock_guard lock(CriticalLookQueue);
  Trace(QueueLine("ProcessCompleted() - (1)", item));
  if (FCountTurnsStarted == 0) {
    // Nothing runs as far as the queue knows; a queued job still leaves its place.
    if (!item.StartWaiting()) return;
  }
  // For a queued job this is its place, and later places close the gap: removing place 2 of 1, 2,
  // 3, 4 turns 3 and 4 into 2 and 3.
  const std::int32_t slot = item.NumberStartWaiting();
  Trace(QueueLine("ProcessCompleted() - (1.1)", item) + " DeletedSlot=" + std::to_string(slot));
  if (item.StartWaiting()) {
    Trace(QueueLine("ProcessCompleted() - (2)", item));
    item.SetStartWaiting(false);
    item.SetNumberStartWaiting(-1);
    for (const auto& job : FKeepFileList) {
      if (job->StartWaiting() && job->NumberStartWaiting() > slot) {
        job->SetNumberStartWaiting(job->NumberStartWaiting() - 1);
      }
    }
    // A queued job leaving frees no turn, so the head starts only if the limit is not already
    // reached.
    if (FCountTurnsStarted >= FStartMaxAtOnce) return;
  } else {
    --FCountTurnsStarted;
  }

  Trace(QueueLine("ProcessCompleted() - (3)", item));
  // A head at place 1 whose folder has a running job cannot start. The nearest later job whose
  // folder is free swaps places with it, and when there is none, nothing starts.
  TKeepFileItem* head = nullptr;
  for (const auto& job : FKeepFileList) {
    if (job->StartWaiting() && job->NumberStartWaiting() == 1 && isNeedWaitSimilarTask(*job)) {
      head = job.get();
      break;
    }
  }
  if (head) Trace(QueueLine("ProcessCompleted() - (4)", item));
  Trace(QueueLine("ProcessCompleted() - (5)", item));
  if (head) {
    Trace(QueueLine("ProcessCompleted() - (6)", item));
    TKeepFileItem* free_job = nullptr;
    // Places run up to Count()+1, so every place a queued job can hold is tried, lowest first.
    for (std::int32_t place = 2; place <= FKeepFileList.Count() + 1 && !free_job; ++place) {
      for (const auto& job : FKeepFileList) {
        if (job->StartWaiting() && job->NumberStartWaiting() == place &&
            !isNeedWaitSimilarTask(*job)) {
          free_job = job.get();
          break;
        }
      }
    }
    if (!free_job) return;
    Trace(QueueLine("ProcessCompleted() - (7)", item));
    head->SetNumberStartWaiting(free_job->NumberStartWaiting());
    free_job->SetNumberStartWaiting(1);
    Trace(QueueLine("ProcessCompleted() - (8)", item));
  }
  Trace(QueueLine("ProcessCompleted() - (9)", item));
  StartHead();
  Trace(QueueLine("ProcessCompleted() - (end)", item));
}

// Every queued place drops by one, and the job that reaches 0 was the head and starts. For
// example, places 1, 2, 3 become one start plus places 1 and 2.
void TKeepFiles::StartHead() {
  TKeepFileItem* starting = nullptr;
  for (const auto& job : FKeepFileList) {
    if (!job->StartWaiting()) continue;
    job->SetNumberStartWaiting(job->NumberStartWaiting() - 1);
    if (job->NumberStartWaiting() == 0 && !starting) starting = job.get();
  }
  if (!starting) return;
  starting->SetStartWaiting(false);
  ++FCountTurnsStarted;
  Trace(QueueLine("ProcessCompleted() - (10)", *starting) +
        " CountTurnsStarted=" + std::to_string(FCountTurnsStarted));
  // A head whose start is refused (its folder is gone) is done at once: its turn goes on to the
  // next job in the queue instead of holding the queue until some other job ends.
  starting->SimplyStart();
  // The recursive CriticalLookQueue lets this call re-enter ProcessCompleted while the lock is
  // held. The refused job is no longer waiting, so the turn counted above is given back there.
  if (!starting->Started()) ProcessCompleted(*starting);
}

void TKeepFiles::StartCounted(TKeepFileItem& item) {
  item.SimplyStart();
  if (!item.Started()) --FCountTurnsStarted;  // refused: it takes no turn
}

void TKeepFiles::SortItemsByColumn(int column) {
  auto items = FKeepFileList.TakeAll();
  // stable_sort keeps jobs with equal keys in their current order, and an unknown column compares
  // all jobs equal, which leaves the order as it is.
  std::stable_sort(items.begin(), items.end(), [column](const auto& a, const auto& b) {
    return CompareJobsByColumn(*a, *b, column) < 0;
  });
  FKeepFileList.Reorder(std::move(items));
  Changed();
}

void TKeepFiles::RedrawFolderIcon(TKeepFileItem& item) {
  UpdateFolderIcon(item, true);
}

void TKeepFiles::ThreadsStart() {
  for (const auto& job : FKeepFileList) job->Start();
}
void TKeepFiles::ThreadsStop() {
  for (const auto& job : FKeepFileList) job->Stop();
}
void TKeepFiles::ThreadsPause() {
  for (const auto& job : FKeepFileList) job->Pause();
}
void TKeepFiles::ThreadsContinue() {
  for (const auto& job : FKeepFileList) job->Continue();
}

void TKeepFiles::RegisterChanges(TKeepFilesChangeLink& link) {
  link.FSender = this;
  FClients.push_back(&link);
}

// An unknown link is ignored. FSender is cleared so that the link's destructor does not unregister
// it a second time.
void TKeepFiles::UnRegisterChanges(TKeepFilesChangeLink& link) {
  const auto it = std::find(FClients.begin(), FClients.end(), &link);
  if (it == FClients.end()) return;
  FClients.erase(it);
  link.FSender = nullptr;
}

void TKeepFiles::EndUpdate() {
  // The count never goes below zero. While updates are still nested, Changed only sets FChanged
  // again, so the single notice waits for the outermost EndUpdate.
  if (FUpdateCount > 0) --FUpdateCount;
  if (FChanged) {
    FChanged = false;
    Changed();
  }
}

void TKeepFiles::Changed() {
  FChanged = true;
  if (FUpdateCount > 0) return;
  // A link may unregister itself while it is told.
  const auto clients = FClients;
  for (TKeepFilesChangeLink* link : clients) {
    if (std::find(FClients.begin(), FClients.end(), link) != FClients.end()) link->Change();
  }
  if (OnChange) OnChange(*this);
}

void TKeepFiles::WriteLog(TKeepFileItem& sender, const TLogRecord& log) {
  if (OnWriteLog) OnWriteLog(sender, log);
}
void TKeepFiles::WriteLogs(TKeepFileItem& sender, std::span<const TLogRecord> records) {
  if (OnWriteLogs) {
    OnWriteLogs(sender, records);
    return;
  }
  for (const TLogRecord& record : records) WriteLog(sender, record);
}
void TKeepFiles::LogAdding(TKeepFileItem& sender, const TLogRecord& log) {
  if (OnAddLog) OnAddLog(sender, log);
}
void TKeepFiles::Statistic(TKeepFileItem& sender, const std::string& log) {
  if (OnStatistic) OnStatistic(sender, log);
}
void TKeepFiles::ScanedFile(TKeepFileItem& sender, const std::string& log) {
  if (OnScanedFile) OnScanedFile(sender, log);
}
void TKeepFiles::FileStatistic(TKeepFileItem& sender, std::int64_t file_size,
                               std::int64_t archive_size) {
  if (OnFileStatistic) OnFileStatistic(sender, file_size, archive_size);
}

void TKeepFiles::ItemChanged(TKeepFileItem& item) {
  if (Loop_.IsMainThread()) {
    ItemChangedOnMainThread(item);
    return;
  }
  // Observers update windows: they hear of a change on the main thread. The job may be gone by
  // then, so it is looked up again.
  Loop_.Post([this, target = &item] {
    for (const auto& job : FKeepFileList) {
      if (job.get() == target) {
        ItemChangedOnMainThread(*job);
        return;
      }
    }
  });
}

void TKeepFiles::ItemChangedOnMainThread(TKeepFileItem& item) {
  if (OnItemChanged) OnItemChanged(item);
  Changed();
}

}  // namespace bramble
