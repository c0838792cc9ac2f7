#pragma once
// The small value types of a cleaning job, with the codes they have in the job-list file.

#include <array>
#include <cstdint>
#include <string_view>

namespace bramble {

enum class TKeepFileAction : std::uint8_t {
  afMove = 0,
  afCopy = 1,
  afDelete = 2,
  afRecycleBin = 3,
  afMakeArchive = 4,
  afReport = 5,
};

// The actions by their names as the jobs' settings know them, in code order.
inline constexpr std::array<std::string_view, 6> kKeepFileActionNames{
    "afMove", "afCopy", "afDelete", "afRecycleBin", "afMakeArchive", "afReport"};
inline std::string_view KeepFileActionName(TKeepFileAction action) {
  return kKeepFileActionNames[static_cast<std::size_t>(action)];
}

// Which time stamp of a file is its age.
enum class TFileTimeType : std::uint8_t {
  ftAnyFileTime = 0,  // no stamp is read: no file is ever old
  ftCreationTime = 1,
  ftLastAccessTime = 2,
  ftLastWriteTime = 3,
};

// The set of stamps a touch sets, one bit each.
using TKeepFileTime = std::uint8_t;
inline constexpr TKeepFileTime kTouchAllTimes = 0x01;
inline constexpr TKeepFileTime kTouchCreationTime = 0x02;
inline constexpr TKeepFileTime kTouchLastAccessTime = 0x04;
inline constexpr TKeepFileTime kTouchLastWriteTime = 0x08;

enum class TThreadPriority : std::uint8_t {
  tpIdle = 0,
  tpLowest = 1,
  tpLower = 2,
  tpNormal = 3,
  tpHigher = 4,
  tpHighest = 5,
  tpTimeCritical = 6,
};

// Keep-time units of the job editor and the factor each multiplies the entered number by.
enum class TKeepTimeUnit { kMinutes, kHours, kDays, kWeeks, kMonths, kYears };
std::int32_t KeepDateFromEditor(std::int32_t amount, TKeepTimeUnit unit);

}  // namespace bramble
