/*
 * Owns one folder descriptor, move-only, closed on destruction or when a move overwrites it. Open
 * takes a path and OpenChild a name relative to the held descriptor. The device and inode are
 * fetched once for SameFolder and SameDevice.
 */
#include "platform/fs/folder_handle.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace bramble {

FolderHandle::~FolderHandle() {
  if (fd_ >= 0) ::close(fd_);
}

// A moved-from handle holds -1, so its destructor closes nothing.
FolderHandle::FolderHandle(FolderHandle&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      identity_(std::exchange(other.identity_, std::nullopt)),
      keeps_access_time_(std::exchange(other.keeps_access_time_, false)),
      listed_(std::exchange(other.listed_, false)) {}

FolderHandle& FolderHandle::operator=(FolderHandle&& other) noexcept {
  // Without this check, closing fd_ first would close the descriptor about to be taken over.
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    identity_ = std::exchange(other.identity_, std::nullopt);
    keeps_access_time_ = std::exchange(other.keeps_access_time_, false);
    listed_ = std::exchange(other.listed_, false);
  }
  return *this;
}

std::optional<FolderHandle> FolderHandle::Open(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  return FolderHandle(fd);
}

std::optional<FolderHandle> FolderHandle::OpenChild(const std::string& name) const {
  constexpr int kFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
  // O_NOATIME is tried first; only EPERM earns a retry without it, and that handle reports that
  // listing may update access times.
  int fd = ::openat(fd_, name.c_str(), kFlags | O_NOATIME);
  if (fd >= 0) return FolderHandle(fd, true);
  if (errno != EPERM) return std::nullopt;  // O_NOATIME is for the owner (or root) only
  fd = ::openat(fd_, name.c_str(), kFlags);
  if (fd < 0) return std::nullopt;
  return FolderHandle(fd);
}

std::optional<FolderHandle::Identity> FolderHandle::FolderIdentity() const {
  // A failed fstat caches nothing, so the next call tries again.
  if (identity_) return identity_;
  struct stat info {};
  if (::fstat(fd_, &info) != 0) return std::nullopt;
  identity_ = Identity{info.st_dev, info.st_ino};
  return identity_;
}

bool FolderHandle::SameFolder(const FolderHandle& other) const {
  const auto mine = FolderIdentity();
  const auto theirs = other.FolderIdentity();
  // A handle whose identity cannot be read matches nothing, not even itself.
  return mine && theirs && mine->device == theirs->device && mine->inode == theirs->inode;
}

bool FolderHandle::SameDevice(const FolderHandle& other) const {
  const auto mine = FolderIdentity();
  const auto theirs = other.FolderIdentity();
  return mine && theirs && mine->device == theirs->device;
}

}  // namespace bramble
