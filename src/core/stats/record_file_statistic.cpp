/*
 * Batches the statistics of handled files per job and saves each job's sums to the statistics
 * files. g_pending maps a job object's address to its unsaved sums for one statistics path, start
 * folder and day. RecordFileStatistic adds a file's values and saves when that path, folder or day
 * changes, for a report event, or once a second has passed. FinishFileStatistics saves what is
 * left and removes the job's entry.
 */
#include "core/stats/record_file_statistic.h"

#include <chrono>
#include <exception>
#include <map>
#include <mutex>
#include <string>

#include "core/jobs/keep_file_item.h"
#include "core/logs/logger.h"
#include "core/stats/save_statistics.h"
#include "core/stats/statistic_values.h"
#include "core/time/date_time.h"

namespace bramble {
namespace {

constexpr auto kSaveInterval = std::chrono::seconds(1);

// The handled files of one job not saved yet, all of one day and one set of files.
struct TPendingStatistics {
  std::string statistic_path;
  std::string start_folder;
  LocalDateTime day;
  std::int64_t events = 0;
  TStatisticValues sums{};
  std::chrono::steady_clock::time_point last_save = std::chrono::steady_clock::now();

  bool SameFiles(const std::string& path, const std::string& folder,
                 const LocalDateTime& when) const {
    return statistic_path == path && start_folder == folder && day.year == when.year &&
           day.month == when.month && day.day == when.day;
  }
};

std::mutex g_mutex;
std::map<const TKeepFileItem*, TPendingStatistics> g_pending;  // under g_mutex

void Save(TPendingStatistics& pending) {
  try {
    SaveStatisticEvents(pending.statistic_path, pending.start_folder, pending.day, pending.sums,
                        pending.events);
  } catch (const std::exception& e) {
    TLogger::getInstance().error("RecordFileStatistic(" + pending.start_folder + ") - " + e.what());
  }
  // The sums are reset even when the save threw, so a failed batch is logged and dropped, not
  // retried.
  pending.events = 0;
  pending.sums = {};
  pending.last_save = std::chrono::steady_clock::now();
}

}  // namespace

void RecordFileStatistic(const Settings& settings, const TKeepFileItem& job, std::int64_t file_size,
                         std::int64_t archive_size) {
  if (settings.StatisticPath.empty()) return;
  const LocalDateTime now = LocalNowFields();
  const TStatisticValues q = FileStatisticValues(job.DoIt(), job.Ziping(), file_size, archive_size);
  // Saves hold the statistics folder's lock; one job's saves never wait for another's.
  std::lock_guard lock(g_mutex);
  // operator[] creates an empty entry on a job's first file, with last_save set to its creation
  // time.
  TPendingStatistics& pending = g_pending[&job];
  // A change of path, folder or calendar day saves the old batch first, so no save mixes two days
  // or two sets of files.
  if (pending.events > 0 && !pending.SameFiles(settings.StatisticPath, job.StartFolder(), now)) {
    Save(pending);
  }
  pending.statistic_path = settings.StatisticPath;
  pending.start_folder = job.StartFolder();
  pending.day = now;
  // A report run's single event carries its own figures in q1 and q12: saved as it is.
  if (StatisticValue(q, 1) != 1 || StatisticValue(q, 12) != 0) {
    // Any earlier batch is saved first, so the report event is saved alone with an event count of
    // 1.
    if (pending.events > 0) Save(pending);
    pending.sums = q;
    pending.events = 1;
    Save(pending);
    return;
  }
  for (std::size_t i = 0; i < q.size(); ++i) pending.sums[i] += q[i];
  ++pending.events;
  // A batch is saved only when a later file arrives after the interval; the last files wait for a
  // change or for FinishFileStatistics.
  if (std::chrono::steady_clock::now() - pending.last_save >= kSaveInterval) Save(pending);
}

void FinishFileStatistics(const TKeepFileItem& job) {
  std::lock_guard lock(g_mutex);
  const auto found = g_pending.find(&job);
  if (found == g_pending.end()) return;
  if (found->second.events > 0) Save(found->second);
  g_pending.erase(found);
}

}  // namespace bramble
