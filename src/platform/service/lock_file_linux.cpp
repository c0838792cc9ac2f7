/*
 * Implements the locks of lock_file.h as open-file-description fcntl locks on single bytes.
 * TakeLockFile opens the file through OpenPrivateFile and write-locks byte 0 without waiting. It
 * keeps the descriptor only when the path still names that file, and otherwise reopens, up to ten
 * times.
 */
#include "platform/service/lock_file.h"

#include <fcntl.h>

#include <cerrno>

#include "platform/fs/private_file.h"

namespace bramble {
namespace {

// A lock file swapped for another one between the open and the lock is retried this often.
constexpr int kMostAttempts = 10;

struct flock OneByte(short type, off_t byte) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = byte;
  lock.l_len = 1;
  return lock;
}

}  // namespace

UniqueFd OpenLockFileToTest(const std::string& path) {
  return OpenPrivateFile(path, O_RDONLY);
}

UniqueFd TakeLockFile(const std::string& path, mode_t mode) {
  for (int attempt = 0; attempt < kMostAttempts; ++attempt) {
    UniqueFd fd = OpenPrivateFile(path, O_RDWR | O_CREAT, mode);
    if (fd.get() < 0) return fd;
    if (!LockByte(fd.get(), 0)) {
      // fcntl reports a conflicting lock as either EAGAIN or EACCES; callers are given the single
      // value EWOULDBLOCK.
      if (errno == EAGAIN || errno == EACCES) errno = EWOULDBLOCK;
      return UniqueFd();
    }
    if (StillAtPath(fd.get(), path)) return fd;
  }
  // After ten files that were swapped away in turn, EAGAIN is reported.
  errno = EAGAIN;
  return UniqueFd();
}

bool LockByte(int fd, off_t byte) {
  struct flock lock = OneByte(F_WRLCK, byte);
  return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

bool LockedElsewhere(int fd, off_t byte) {
  struct flock lock = OneByte(F_WRLCK, byte);
  // F_OFD_GETLK sets l_type to F_UNLCK when no other open file's lock conflicts; a failing call
  // counts as not held.
  if (::fcntl(fd, F_OFD_GETLK, &lock) != 0) return false;
  return lock.l_type != F_UNLCK;
}

bool StillAtPath(int fd, const std::string& path) {
  return PrivateFileStillAt(fd, path);
}

}  // namespace bramble
