/*
 * Opens a named regular file relative to a folder descriptor, takes a snapshot of its identity,
 * size, mode, owner and times, and lets callers read it by offset. The snapshot in opened_ is what
 * every later check and RestoreAccessTime compare against. The reader owns the descriptor: a move
 * hands it over, and the destructor closes it.
 */
#include "platform/fs/entry_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <utility>

#include "platform/fs/timespec.h"

namespace bramble {
namespace {

SystemTime ToSystemTime(const struct timespec& stamp) {
  return FromTimespec(stamp.tv_sec, stamp.tv_nsec);
}

// O_NOFOLLOW makes a link fail with ELOOP, and O_NONBLOCK keeps a FIFO with no writer from
// stalling the open; the file type is tested only afterwards.
int OpenForReading(const FolderHandle& folder, const std::string& name) {
  constexpr int kFlags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  const int fd = ::openat(folder.fd(), name.c_str(), kFlags | O_NOATIME);
  // O_NOATIME is only for the owner (or a privileged user).
  if (fd < 0 && errno == EPERM) return ::openat(folder.fd(), name.c_str(), kFlags);
  return fd;
}

// Device and inode show it is the same file, and size and last write show its content is
// unchanged; access time is left out because reading itself may move it.
bool SameState(const struct stat& now, const EntryInfo& opened) {
  return now.st_dev == opened.device && now.st_ino == opened.inode &&
         static_cast<std::uint64_t>(now.st_size) == opened.size &&
         ToSystemTime(now.st_mtim) == opened.times.last_write;
}

}  // namespace

FileResult ChangedWhileRead() {
  return FileResult::Failure(EBUSY, "The file changed while it was read");
}

EntryReader::~EntryReader() {
  if (fd_ >= 0) ::close(fd_);
}

EntryReader::EntryReader(EntryReader&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), opened_(other.opened_) {}

// The self check keeps a self-move from closing the descriptor it would then keep.
EntryReader& EntryReader::operator=(EntryReader&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    opened_ = other.opened_;
  }
  return *this;
}

std::optional<EntryReader> EntryReader::Open(const FolderHandle& folder, const std::string& name,
                                             FileResult& result) {
  if (!IsPlainEntryName(name)) {
    result = FileResult::FromError(EINVAL);
    return std::nullopt;
  }
  const int fd = OpenForReading(folder, name);
  if (fd < 0) {
    // A link refused by O_NOFOLLOW gives ELOOP, which is reported as EINVAL like the other
    // non-files.
    result = FileResult::FromError(errno == ELOOP ? EINVAL : errno);
    return std::nullopt;
  }
  struct stat entry {};
  // A folder or a device can be opened for reading, so only this type test turns it away.
  if (::fstat(fd, &entry) != 0 || !S_ISREG(entry.st_mode)) {
    result = FileResult::FromError(S_ISREG(entry.st_mode) ? errno : EINVAL);
    ::close(fd);
    return std::nullopt;
  }
  EntryInfo opened;
  opened.kind = EntryKind::kFile;
  opened.size = static_cast<std::uint64_t>(entry.st_size);
  opened.mode = entry.st_mode & 07777;
  opened.links = entry.st_nlink;
  opened.owner = entry.st_uid;
  opened.group = entry.st_gid;
  opened.device = entry.st_dev;
  opened.inode = entry.st_ino;
  opened.times.last_access = ToSystemTime(entry.st_atim);
  opened.times.last_write = ToSystemTime(entry.st_mtim);
  result = FileResult::Success();
  return EntryReader(fd, opened);
}

std::int64_t EntryReader::ReadAt(void* buffer, std::size_t size, std::uint64_t offset) const {
  for (;;) {
    // Only a read interrupted by a signal is retried; a short count is returned as it is.
    const ssize_t got = ::pread(fd_, buffer, size, static_cast<off_t>(offset));
    if (got >= 0 || errno != EINTR) return got;
  }
}

FileResult EntryReader::CheckOpenedAs(const EntryInfo* expected) const {
  if (expected == nullptr) return FileResult::Success();
  if (!opened_.SameInode(*expected) || opened_.size != expected->size ||
      opened_.times.last_write != expected->times.last_write) {
    return ChangedWhileRead();
  }
  return FileResult::Success();
}

FileResult EntryReader::CheckUnchanged() const {
  struct stat now {};
  if (::fstat(fd_, &now) != 0) return FileResult::FromError(errno);
  return SameState(now, opened_) ? FileResult::Success() : ChangedWhileRead();
}

FileResult EntryReader::CheckStillAt(const FolderHandle& folder, const std::string& name) const {
  struct stat now {};
  if (::fstatat(folder.fd(), name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0)
    return FileResult::FromError(errno);
  return SameState(now, opened_) ? FileResult::Success() : ChangedWhileRead();
}

void EntryReader::RestoreAccessTime() const {
  struct stat now {};
  // There is nothing to restore when the access time is still the one seen at open, as when
  // O_NOATIME worked.
  if (::fstat(fd_, &now) != 0 || ToSystemTime(now.st_atim) == opened_.times.last_access) return;
  // UTIME_OMIT leaves the last-write time alone; a failing futimens is ignored.
  const struct timespec stamps[2] = {ToTimespec(opened_.times.last_access), {0, UTIME_OMIT}};
  ::futimens(fd_, stamps);
}

}  // namespace bramble
