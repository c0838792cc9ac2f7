#pragma once
// The disk-space alarms of the job manager: when a drive holding job folders becomes full, or its
// free space crosses a step of a graded scale below 50 GB, an event tells of it.

#include <cstdint>
#include <string>

namespace bramble {

inline constexpr int kEventDiskSpaceLow = 521;
inline constexpr int kEventDiskFull = 522;

// Free bytes as the alarms count them: whole mebibytes, in gigabytes.
double FreeDiskGigabytes(std::int64_t free_bytes);

// What one look at a drive with `free` GB does, given `last`, the free space the last alarm for
// the drive reported (-1 before any).
struct TDiskAlarms {
  bool full = false;  // the drive became full
  bool size = false;  // the free space crossed a step
  double last = 0;    // the new value of `last`
};
TDiskAlarms DiskAlarmsFor(double free, double last);

// "0.50 GB": two decimals with `decimal_separator`.
std::string DiskFreeSizeText(double free, char decimal_separator);

// Raise the events with their messages, filled with the drive, the free space (in the locale's
// number form), the date and the time in the log formats.
void SendAlarmDiskFreeSize(const std::string& Disk, double FreeSize);
void SendAlarmDiskFull(const std::string& Disk);

}  // namespace bramble
