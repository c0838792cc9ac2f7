/*
 * Runs the disk alarms for one pass over the jobs. Each job's start folder is mapped to its mount
 * point. The first job seen on a drive has its stored alarm state passed through DiskAlarmsFor and
 * written back. The mount table and the drives seen stay for the life of the object, so a drive is
 * looked at again only by a new TDiskCheckPass.
 */
#include "core/control/disk_check.h"

#include <algorithm>

#include "core/control/disk_alarm.h"
#include "core/jobs/keep_file_item.h"
#include "platform/fs/disk_space.h"

namespace bramble {

std::optional<std::int64_t> SystemFreeSpace(const std::string& drive) {
  return GetFreeDiskSpace(drive);
}

TDiskCheckPass::TDiskCheckPass(TFreeSpaceSource source)
    : Source_(source ? std::move(source) : TFreeSpaceSource(SystemFreeSpace)) {}

void TDiskCheckPass::Check(TKeepFileItem& job) {
  const std::string& folder = job.StartFolder();
  if (folder.empty() || folder.front() != '/') return;
  if (!MountInfo_) MountInfo_ = ReadMountInfo();
  const std::string drive = MountPointOf(*MountInfo_, folder);
  if (drive.empty() || std::find(Drives_.begin(), Drives_.end(), drive) != Drives_.end()) return;
  Drives_.push_back(drive);
  // A drive that cannot be asked counts as full.
  const double free = FreeDiskGigabytes(Source_(drive).value_or(0));
  const TDiskAlarms alarms = DiskAlarmsFor(free, job.LastFreeDiskAlarm());
  // Only this first job's state moves on, even when later jobs share the drive.
  job.SetLastFreeDiskAlarm(alarms.last);
  if (alarms.full) SendAlarmDiskFull(drive);
  if (alarms.size) SendAlarmDiskFreeSize(drive, free);
}

}  // namespace bramble
