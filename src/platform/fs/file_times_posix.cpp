/*
 * Reads the three time stamps of a path with statx, without following a final link or triggering
 * an automount, so that birth time and nanoseconds are available; access and write times are set
 * the same way. Stamps outside the seconds range that SystemTime holds are clamped to its ends for
 * FileTimes. The DOS-time getters instead turn such stamps into kInvalidDosTime; they share one
 * reader that a Stamp points at the right field.
 */
#include "platform/fs/file_times.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <algorithm>
#include <chrono>
#include <type_traits>

#include "platform/fs/timespec.h"

namespace bramble {
namespace {

using std::chrono::nanoseconds;

static_assert(std::is_same_v<SystemTime::duration, nanoseconds>,
              "file times keep the nanoseconds the file system gives");

bool FitsSystemTime(const struct statx_timestamp& stamp) {
  return stamp.tv_sec >= kMinStampSeconds && stamp.tv_sec <= kMaxStampSeconds;
}

SystemTime ToSystemTime(const struct statx_timestamp& stamp) {
  if (stamp.tv_sec > kMaxStampSeconds) return SystemTime::max();
  if (stamp.tv_sec < kMinStampSeconds) return SystemTime::min();
  // Nanoseconds are capped at one below a full second, so a stamp never rolls into the next
  // second.
  return FromTimespec(stamp.tv_sec, std::min<std::int64_t>(stamp.tv_nsec, kNanosPerSecond - 1));
}

bool ReadEntry(const std::string& path, unsigned mask, struct statx& entry) {
  // STATX_TYPE is always requested because GetDosTime needs stx_mode to turn folders away.
  return ::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, mask | STATX_TYPE,
                 &entry) == 0;
}

// Which stamp of the entry a DOS-time call reads.
struct Stamp {
  unsigned mask;
  // A pointer to the statx member that holds this stamp, read as entry.*field.
  struct statx_timestamp statx::*field;
};

constexpr Stamp kCreation{STATX_BTIME, &statx::stx_btime};
constexpr Stamp kLastAccess{STATX_ATIME, &statx::stx_atime};
constexpr Stamp kLastWrite{STATX_MTIME, &statx::stx_mtime};

std::int32_t GetDosTime(const std::string& path, const Stamp& stamp) {
  struct statx entry {};
  if (!ReadEntry(path, stamp.mask, entry) || S_ISDIR(entry.stx_mode)) return kInvalidDosTime;
  // statx may leave out a requested field, in which case its bit is missing from stx_mask, as for
  // birth time on file systems that keep none.
  if (!(entry.stx_mask & stamp.mask)) return kInvalidDosTime;  // no birth time kept here
  const auto& chosen = entry.*stamp.field;
  // Far outside the FAT years anyway; kept away from the edges of SystemTime.
  if (!FitsSystemTime(chosen)) return kInvalidDosTime;
  return ToDosTime(ToLocal(ToSystemTime(chosen)));
}

}  // namespace

bool GetFileTimes(const std::string& path, FileTimes& times) {
  struct statx entry {};
  if (!ReadEntry(path, STATX_BTIME | STATX_ATIME | STATX_MTIME, entry)) return false;
  // Reset first so that a FileTimes reused from another entry keeps no stale birth time.
  times.creation.reset();
  if (entry.stx_mask & STATX_BTIME) times.creation = ToSystemTime(entry.stx_btime);
  times.last_access = ToSystemTime(entry.stx_atime);
  times.last_write = ToSystemTime(entry.stx_mtime);
  return true;
}

bool SetFileTimes(const std::string& path, const FileTimes& times) {
  const struct timespec stamps[2] = {ToTimespec(times.last_access), ToTimespec(times.last_write)};
  return ::utimensat(AT_FDCWD, path.c_str(), stamps, AT_SYMLINK_NOFOLLOW) == 0;
}

std::int32_t GetCreationDosTime(const std::string& path) {
  return GetDosTime(path, kCreation);
}

std::int32_t GetLastAccessDosTime(const std::string& path) {
  return GetDosTime(path, kLastAccess);
}

std::int32_t GetLastWriteDosTime(const std::string& path) {
  return GetDosTime(path, kLastWrite);
}

}  // namespace bramble
