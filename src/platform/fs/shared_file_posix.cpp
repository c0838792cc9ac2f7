/*
 * Implements the shared log and statistics files on POSIX descriptors. Every open goes through
 * OpenRegularNoLink, which opens the name relative to its folder without following a link or
 * waiting, and keeps only regular files. SharedAppendFile then writes through O_APPEND, while
 * LockedFile takes an EditLock on the open descriptor before handing it out. The reads here use
 * pread at explicit offsets and leave the file position alone.
 */
#include "platform/fs/shared_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/fs/write_all.h"

namespace bramble {
namespace {

void SetError(std::string* error, std::string_view what, const std::string& path, int code) {
  // Builds for example "cannot open logs/a.log: No such file or directory"; a null `error` means
  // the caller wants no text.
  if (error) *error = std::string(what) + " " + path + ": " + std::strerror(code);
}

bool ClearNonBlocking(int fd) {
  const int status = ::fcntl(fd, F_GETFL);
  // Only O_NONBLOCK is cleared and the other status flags, such as O_APPEND, stay; false when
  // either fcntl fails.
  return status >= 0 && ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) == 0;
}

// Log folders may be writable by other users, so the name may lead anywhere: the folder is opened
// as trusted, a link at the name is never followed, and anything but a regular file is refused,
// since a FIFO would stall the open or, once its buffer is full, every write. O_NONBLOCK keeps the
// open from waiting; it goes again once the file is known to be regular.
int OpenRegularNoLink(const std::string& path, int flags, std::string* error) {
  // Splits at the last slash: "a.log" opens in ".", "/a.log" in "/", and "logs/a.log" in "logs"
  // with the name "a.log".
  const auto slash = path.rfind('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::optional<FolderHandle> folder = FolderHandle::OpenTrusted(
      slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash));
  const int fd = folder ? ::openat(folder->fd(), name.c_str(),
                                   flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644)
                        : -1;
  if (fd < 0) {
    SetError(error, "cannot open", path, errno);
    return -1;
  }
  struct stat entry {};
  // A regular file gets blocking I/O back; a failed fstat or fcntl reports errno, a non-regular
  // entry gets its own message, and both failures close the descriptor.
  if (::fstat(fd, &entry) != 0 || (S_ISREG(entry.st_mode) && !ClearNonBlocking(fd))) {
    SetError(error, "cannot open", path, errno);
  } else if (!S_ISREG(entry.st_mode)) {
    if (error) *error = "cannot open " + path + ": not a regular file";
  } else {
    return fd;
  }
  ::close(fd);
  return -1;
}

void CloseFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

std::optional<std::string> ReadFdAt(int fd, std::int64_t offset, std::size_t count) {
  std::string bytes(count, '\0');
  std::size_t filled = 0;
  // Loops because pread may return fewer bytes than asked; a signal restarts the step, and 0 means
  // the end of the file, which leaves the string shorter than `count`.
  while (filled < count) {
    const ssize_t got = ::pread(fd, bytes.data() + filled, count - filled,
                                offset + static_cast<std::int64_t>(filled));
    if (got < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  bytes.resize(filled);
  return bytes;
}

std::int64_t SizeOf(int fd) {
  struct stat entry {};
  if (::fstat(fd, &entry) != 0) return -1;
  return entry.st_size;
}

}  // namespace

std::optional<SharedAppendFile> SharedAppendFile::Open(const std::string& path,
                                                       std::string* error) {
  const int fd = OpenRegularNoLink(path, O_RDWR | O_CREAT | O_APPEND, error);
  if (fd < 0) return std::nullopt;
  return SharedAppendFile(fd);
}

bool SharedAppendFile::Append(std::string_view bytes, std::string* error) {
  const bool ok = WriteAll(fd_.get(), bytes);
  if (!ok && error) *error = std::string("cannot write: ") + std::strerror(errno);
  return ok;
}

std::int64_t SharedAppendFile::Size() const {
  return SizeOf(fd_.get());
}

std::optional<std::string> SharedAppendFile::ReadTail(std::size_t count) const {
  const std::int64_t size = Size();
  if (size < 0) return std::nullopt;
  // Starts at max(0, size - count): a 100-byte file with count 30 is read from 70, and with count
  // 500 all 100 bytes are read.
  const std::int64_t from = std::max<std::int64_t>(0, size - static_cast<std::int64_t>(count));
  return ReadFdAt(fd_.get(), from, static_cast<std::size_t>(size - from));
}

bool SharedAppendFile::IsAt(const std::string& path) const {
  struct stat open_file {};
  struct stat named {};
  // lstat, not stat: a link put at `path` has its own inode and never counts as the open file, and
  // a missing name gives false as well.
  return ::fstat(fd_.get(), &open_file) == 0 && ::lstat(path.c_str(), &named) == 0 &&
         open_file.st_dev == named.st_dev && open_file.st_ino == named.st_ino;
}

std::optional<LockedFile> LockedFile::Open(const std::string& path, Mode mode, std::string* error) {
  const int flags = O_RDWR | (mode == Mode::kCreate ? O_CREAT : 0);
  int fd = OpenRegularNoLink(path, flags, error);
  if (fd < 0) return std::nullopt;
  std::string why;
  std::optional<EditLock> lock = EditLock::Take(fd, &why);
  if (!lock) {
    if (error) *error = path + ": " + why;
    // Closed here because no UniqueFd owns the descriptor until the LockedFile is built.
    CloseFd(fd);
    return std::nullopt;
  }
  return LockedFile(fd, std::move(*lock));
}

std::int64_t LockedFile::Size() const {
  return SizeOf(fd_.get());
}

std::optional<std::string> LockedFile::ReadAt(std::int64_t offset, std::size_t count) const {
  return ReadFdAt(fd_.get(), offset, count);
}

std::optional<std::string> LockedFile::ReadAll() const {
  const std::int64_t size = Size();
  if (size < 0) return std::nullopt;
  // Uses the size seen now; bytes another writer adds after this fstat are not included.
  return ReadAt(0, static_cast<std::size_t>(size));
}

bool LockedFile::WriteAt(std::int64_t offset, std::string_view bytes) {
  return WriteAllAt(fd_.get(), bytes, static_cast<std::uint64_t>(offset));
}

bool LockedFile::Truncate(std::int64_t size) {
  // Retried only while a signal interrupts it; any other failure returns false with errno set.
  while (::ftruncate(fd_.get(), size) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

std::optional<FolderLock> FolderLock::Take(const FolderHandle& folder, std::string* error) {
  std::optional<EditLock> lock = EditLock::Take(folder.fd(), error);
  if (!lock) return std::nullopt;
  return FolderLock(std::move(*lock));
}

bool RenameFile(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str()) == 0;
}

bool RemoveFile(const std::string& path) {
  return ::unlink(path.c_str()) == 0;
}

bool EntryExists(const std::string& path) {
  struct stat entry {};
  return ::lstat(path.c_str(), &entry) == 0;
}

}  // namespace bramble
