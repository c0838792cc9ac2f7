#pragma once
// One pass of the disk-space alarms over the jobs: each drive holding a job folder is looked at
// once, with the alarm state of the first job on it.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace bramble {

class TKeepFileItem;

// The free bytes of a drive (a mount point); nothing when they cannot be read.
using TFreeSpaceSource = std::function<std::optional<std::int64_t>(const std::string& drive)>;

// Asks the file system.
std::optional<std::int64_t> SystemFreeSpace(const std::string& drive);

class TDiskCheckPass {
 public:
  // `source` empty: the file system is asked.
  explicit TDiskCheckPass(TFreeSpaceSource source);

  // Looks at the drive of `job`'s folder unless an earlier job of this pass had the same drive; a
  // job without an absolute folder has no drive.
  void Check(TKeepFileItem& job);

 private:
  TFreeSpaceSource Source_;
  // The mount table, read at most once per pass.
  std::optional<std::string> MountInfo_;
  std::vector<std::string> Drives_;
};

}  // namespace bramble
