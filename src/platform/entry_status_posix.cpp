/*
 * Fills an EntryStatus from one statx call that does not follow a link at the entry, and converts
 * stamps to SystemTime with range checks.
 */
#include "platform/entry_status.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>

namespace bramble {
namespace {

constexpr std::int64_t kNanosPerSecond = 1'000'000'000;
// Both bounds sit one second inside the duration's range, so seconds times a billion plus up to
// 999999999 nanoseconds cannot overflow.
constexpr std::int64_t kMaxSeconds = SystemTime::duration::max().count() / kNanosPerSecond - 1;
constexpr std::int64_t kMinSeconds = SystemTime::duration::min().count() / kNanosPerSecond + 1;

EntryKind KindOf(std::uint16_t mode) {
  if (S_ISREG(mode)) return EntryKind::kFile;
  if (S_ISDIR(mode)) return EntryKind::kFolder;
  if (S_ISLNK(mode)) return EntryKind::kLink;
  return EntryKind::kOther;
}

EntryTime TimeOf(const struct statx_timestamp& stamp) {
  return EntryTime{stamp.tv_sec, stamp.tv_nsec};
}

}  // namespace

std::optional<EntryStatus> ReadEntryStatus(const FolderHandle& folder, const std::string& name) {
  struct statx entry {};
  constexpr unsigned kMask = STATX_TYPE | STATX_SIZE | STATX_BTIME | STATX_ATIME | STATX_MTIME;
  if (::statx(folder.fd(), name.c_str(), AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, kMask, &entry) !=
      0) {
    return std::nullopt;
  }
  EntryStatus status;
  status.kind = KindOf(entry.stx_mode);
  status.size = static_cast<std::int64_t>(entry.stx_size);
  // Creation is set only when stx_mask reports a birth time; the other stamps are taken as statx
  // returns them.
  if (entry.stx_mask & STATX_BTIME) status.creation = TimeOf(entry.stx_btime);
  status.last_access = TimeOf(entry.stx_atime);
  status.last_write = TimeOf(entry.stx_mtime);
  return status;
}

std::optional<SystemTime> ToSystemTime(const EntryTime& stamp) {
  if (stamp.seconds < kMinSeconds || stamp.seconds > kMaxSeconds) return std::nullopt;
  // A nanosecond field of a billion or more is clamped to 999999999 rather than rejected.
  const std::int64_t nanos =
      stamp.nanoseconds < kNanosPerSecond ? stamp.nanoseconds : kNanosPerSecond - 1;
  return SystemTime(std::chrono::nanoseconds(stamp.seconds * kNanosPerSecond + nanos));
}

}  // namespace bramble
