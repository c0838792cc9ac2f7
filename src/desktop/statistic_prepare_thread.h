#pragma once
// TStatisticPrepareThread: what the "Daily - Mounthly" page shows for one job, gathered off the
// main thread at the lowest priority: the disk-space figures (a walk of the work and destination
// folders, which can take long) and then the two bar charts.

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "core/jobs/job_types.h"
#include "core/stats/disk_space_figures.h"
#include "core/stats/statistic_charts.h"

namespace bramble {

// A copy of what the thread needs: the job may change or go while it runs.
struct TStatisticRequest {
  std::string StatisticPath;
  std::string StartFolder;
  std::string Destination;
  TKeepFileAction Action = TKeepFileAction::afMove;
  bool Ziping = false;
  int Year = 0;
  int Month = 1;
};

struct TStatisticPrepared {
  TDiskSpaceFigures Disks;
  TStatisticChart Daily;
  TStatisticChart Monthly;
};

class TStatisticPrepareThread {
 public:
  // Starts the work; `done` is called on the worker thread with the result, also after a stop.
  TStatisticPrepareThread(TStatisticRequest request,
                          std::function<void(std::shared_ptr<TStatisticPrepared>)> done);
  // Stops and joins.
  ~TStatisticPrepareThread();
  TStatisticPrepareThread(const TStatisticPrepareThread&) = delete;
  TStatisticPrepareThread& operator=(const TStatisticPrepareThread&) = delete;

  // Ends the folder walks early; the figures then carry the stop in their captions.
  void Stop() { FStop.store(true); }
  bool Finished() const { return FFinished.load(); }
  void Join();

 private:
  std::atomic<bool> FStop{false};
  std::atomic<bool> FFinished{false};
  std::thread FThread;
};

}  // namespace bramble
