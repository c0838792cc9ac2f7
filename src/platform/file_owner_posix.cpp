/*
 * Reads a whole file and records its owner and its group and other write bits from fstat of the
 * same open descriptor. Descriptor closes the fd on every return path. Failed turns an errno into
 * a message that starts with the path.
 */
#include "platform/file_owner.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace bramble {
namespace {

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

FileReadStatus Failed(const std::string& path, int error_number, std::string* error) {
  if (error) *error = path + ": " + std::strerror(error_number);
  return FileReadStatus::kFailed;
}

}  // namespace

FileReadStatus ReadFileWithOwnership(const std::string& path, std::string& content,
                                     FileOwnership& ownership, std::string* error) {
  // O_NONBLOCK keeps the open of a FIFO from waiting; a FIFO is then refused as not a regular file
  // after fstat.
  const Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (file.get() < 0) {
    // ENOENT and ENOTDIR both count as missing. For example, "/a/b" where "a" is a plain file
    // gives ENOTDIR and therefore kMissing.
    if (errno == ENOENT || errno == ENOTDIR) return FileReadStatus::kMissing;
    return Failed(path, errno, error);
  }
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) return Failed(path, errno, error);
  if (!S_ISREG(info.st_mode)) {
    if (error) *error = path + ": not a regular file";
    return FileReadStatus::kFailed;
  }
  ownership.owner = info.st_uid;
  ownership.writable_by_group_or_others = (info.st_mode & (S_IWGRP | S_IWOTH)) != 0;
  content.clear();
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      return Failed(path, errno, error);
    }
    // A zero-length read marks end of file, and only then does the call report kRead.
    if (got == 0) return FileReadStatus::kRead;
    content.append(buffer, static_cast<size_t>(got));
  }
}

uid_t EffectiveUserId() {
  return ::geteuid();
}

}  // namespace bramble
