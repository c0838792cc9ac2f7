#pragma once
// Everything the metrics file tells at one moment: the jobs' runs, the free space of the drives
// holding the work folders, and the program's own state.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/jobs/job_types.h"
#include "core/metrics/job_run_metrics.h"

namespace bramble {

class TKeepFiles;
class TKeepFileItem;

struct TDriveFree {
  std::string Drive;  // the mount point
  std::int64_t FreeBytes = 0;
};

struct TMetricsSnapshot {
  std::vector<TJobMetrics> Jobs;
  std::vector<TDriveFree> Drives;
  std::int32_t JobsRunning = 0;
  std::int32_t JobsQueued = 0;
  std::int64_t StartTime = 0;  // Unix time, seconds
  std::string Version;
};

// The labels of `job` in `manager`'s list; nothing when the job is not (or no longer) in it.
std::optional<TJobLabels> JobLabelsOf(TKeepFiles& manager, const TKeepFileItem& job);

// The drives holding the manager's absolute work folders, each once, with the free bytes the
// manager's free-space source gives; a drive that cannot be asked is left out.
std::vector<TDriveFree> JobDrivesFree(TKeepFiles& manager);

// The snapshot of now: `runs` for the jobs, the manager for the drives and the running and queued
// jobs.
TMetricsSnapshot TakeMetricsSnapshot(const TJobRunMetrics& runs, TKeepFiles& manager,
                                     std::int64_t start_time);

}  // namespace bramble
