#pragma once
// The two disk-space pies of the Statistics page: the drive (mount) of a job's work folder with
// the share of the work folder, and for move and copy jobs the share of the destination folder,
// on the same pie or on a second one when the destination lies on another drive.

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/jobs/job_types.h"

namespace bramble {

struct TPieSlice {
  std::string Label;  // "Used:", "Free:", "Job folder:", "Archive folder:"
  double Gigabytes = 0;

  friend bool operator==(const TPieSlice&, const TPieSlice&) = default;
};

struct TDiskPie {
  // The mount point; the folder followed by " - Unconnected" when it cannot be reached; either
  // followed by " - Unknown. Scan process terminated by user." after a stop.
  std::string Caption;
  std::vector<TPieSlice> Slices;
};

struct TDiskSpaceFigures {
  TDiskPie WorkDrive;
  std::optional<TDiskPie> DestinationDrive;
  bool Stopped = false;
};

// Bytes to gigabytes: divided by 1024 three times, cut to one decimal after the first two.
double BytesToGigabytes(std::int64_t bytes);

// The sum of the sizes of everything below `folder` (links not followed, each counted by its own
// size); 0 when it cannot be read, what was summed so far when stopped.
std::int64_t FolderContentSize(const std::string& folder, const std::atomic<bool>* stop = nullptr);

// Walks the folders and asks the drives; `stop` ends the walks early.
TDiskSpaceFigures PrepareDiskSpaceFigures(const std::string& start_folder,
                                          const std::string& destination, TKeepFileAction action,
                                          const std::atomic<bool>* stop = nullptr);

}  // namespace bramble
