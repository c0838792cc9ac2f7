#include "platform/service/lock_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

namespace bramble {
namespace {

// A lock file swapped for another one between the open and the lock is retried this often.
constexpr int kMostAttempts = 10;

constexpr int kOpenFlags = O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;

struct flock OneByte(short type, off_t byte) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = byte;
  lock.l_len = 1;
  return lock;
}

bool IsRegularFile(int fd) {
  struct stat entry {};
  if (::fstat(fd, &entry) != 0) return false;
  if (!S_ISREG(entry.st_mode)) {
    errno = EINVAL;
    return false;
  }
  return true;
}

// Opens a lock file in a folder others may write: never through a link, never blocking on a
// fifo planted there. Without write access the file cannot be locked, only tested.
UniqueFd OpenRegular(const std::string& path, int access, mode_t mode) {
  UniqueFd fd(::open(path.c_str(), access | kOpenFlags, mode));
  if (fd.get() < 0 || !IsRegularFile(fd.get())) return UniqueFd();
  return fd;
}

}  // namespace

UniqueFd OpenLockFileToTest(const std::string& path) {
  return OpenRegular(path, O_RDONLY, 0);
}

UniqueFd TakeLockFile(const std::string& path, mode_t mode) {
  for (int attempt = 0; attempt < kMostAttempts; ++attempt) {
    UniqueFd fd = OpenRegular(path, O_RDWR | O_CREAT, mode);
    if (fd.get() < 0) return fd;
    if (!LockByte(fd.get(), 0)) {
      if (errno == EAGAIN || errno == EACCES) errno = EWOULDBLOCK;
      return UniqueFd();
    }
    if (StillAtPath(fd.get(), path)) return fd;
  }
  errno = EAGAIN;
  return UniqueFd();
}

bool LockByte(int fd, off_t byte) {
  struct flock lock = OneByte(F_WRLCK, byte);
  return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

bool LockedElsewhere(int fd, off_t byte) {
  struct flock lock = OneByte(F_WRLCK, byte);
  if (::fcntl(fd, F_OFD_GETLK, &lock) != 0) return false;
  return lock.l_type != F_UNLCK;
}

bool StillAtPath(int fd, const std::string& path) {
  struct stat open_file {};
  struct stat at_path {};
  return ::fstat(fd, &open_file) == 0 && ::lstat(path.c_str(), &at_path) == 0 &&
         open_file.st_dev == at_path.st_dev && open_file.st_ino == at_path.st_ino;
}

}  // namespace bramble
