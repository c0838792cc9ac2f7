/*
 * Gathers the numbers the metrics file reports. It takes the job run records as given, finds the
 * drives under the manager's absolute work folders, and counts the running and queued jobs.
 * JobLabelsOf gives a job the same labels the run records carry. Its index is the job's 1-based
 * place in the manager's list, so the labels change when jobs before it are added or removed.
 */
#include "core/metrics/metrics_snapshot.h"

#include <algorithm>

#include "core/control/disk_check.h"
#include "core/control/keep_files.h"
#include "core/jobs/keep_file_item.h"
#include "core/metrics/program_version.h"
#include "platform/fs/disk_space.h"

namespace bramble {

// The job is found by address, not by comparing contents, so a copy of an item is never matched.
std::optional<TJobLabels> JobLabelsOf(TKeepFiles& manager, const TKeepFileItem& job) {
  int index = 0;
  for (const auto& item : manager.Items()) {
    // 1-based: the first item in the list gets index 1.
    ++index;
    if (item.get() == &job) return TJobLabels{index, job.StartFolder(), std::string(KeepFileActionName(job.DoIt()))};
  }
  return std::nullopt;
}

std::vector<TDriveFree> JobDrivesFree(TKeepFiles& manager) {
  // With no source set on the manager, the system's own free-space query is used.
  const TFreeSpaceSource source =
      manager.FreeSpaceSource ? manager.FreeSpaceSource : TFreeSpaceSource(SystemFreeSpace);
  // Read lazily, at most once per call, and only when some folder is absolute; relative or empty
  // folders never need it.
  std::optional<std::string> mount_info;
  std::vector<std::string> seen;
  std::vector<TDriveFree> drives;
  for (const auto& job : manager.Items()) {
    const std::string& folder = job->StartFolder();
    if (folder.empty() || folder.front() != '/') continue;
    if (!mount_info) mount_info = ReadMountInfo();
    const std::string drive = MountPointOf(*mount_info, folder);
    // Two jobs under /data/a and /data/b on the same mount /data give one entry. A drive is marked
    // seen before it is asked, so a drive whose source gives nothing is not asked again for later
    // jobs.
    if (drive.empty() || std::find(seen.begin(), seen.end(), drive) != seen.end()) continue;
    seen.push_back(drive);
    if (const auto free = source(drive)) drives.push_back({drive, *free});
  }
  return drives;
}

TMetricsSnapshot TakeMetricsSnapshot(const TJobRunMetrics& runs, TKeepFiles& manager,
                                     std::int64_t start_time) {
  TMetricsSnapshot snapshot;
  snapshot.Jobs = runs.Jobs();
  snapshot.Drives = JobDrivesFree(manager);
  for (const auto& job : manager.Items()) {
    // Each counter checks its own flag, so the two counts are taken independently.
    if (job->Started()) ++snapshot.JobsRunning;
    if (job->StartWaiting()) ++snapshot.JobsQueued;
  }
  snapshot.StartTime = start_time;
  snapshot.Version = std::string(ProgramVersion());
  return snapshot;
}

}  // namespace bramble
