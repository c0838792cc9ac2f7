/*
 * Takes and lets go of the per-object edit lock. Take names the lock file after the device and
 * inode of the descriptor's object, then retries TakeLockFile every 10 ms until it succeeds, fails
 * for a reason other than contention, or the deadline passes. Release is run by the destructor and
 * by move assignment. It removes the file only while the path still names the locked file, then
 * closes it.
 */
#include "platform/service/edit_lock.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <thread>

#include "platform/service/lock_file.h"
#include "platform/service/named_lock.h"

namespace bramble {
namespace {

constexpr auto kPollInterval = std::chrono::milliseconds(10);
constexpr mode_t kLockFileMode = 0600;

}  // namespace

std::optional<EditLock> EditLock::Take(int fd, std::string* error,
                                       std::chrono::milliseconds timeout) {
  struct stat identity {};
  if (::fstat(fd, &identity) != 0) {
    if (error) *error = std::string("cannot lock: ") + std::strerror(errno);
    return std::nullopt;
  }
  char name[64];
  // Two 64-bit numbers print as at most 16 hex digits each, so the name is at most 19 + 16 + 1 +
  // 16 = 52 characters and fits the buffer.
  std::snprintf(name, sizeof name, "BrambleSweeperEdit.%llx.%llx",
                static_cast<unsigned long long>(identity.st_dev),
                static_cast<unsigned long long>(identity.st_ino));
  const std::string path = NamedLock::PathOf(name);
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    UniqueFd file = TakeLockFile(path, kLockFileMode);
    if (file.get() >= 0) return EditLock(path, std::move(file));
    // Only contention is waited out; any other failure ends the attempt at once.
    if (errno != EWOULDBLOCK && errno != EAGAIN) {
      if (error) *error = "cannot lock " + path + ": " + std::strerror(errno);
      return std::nullopt;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      if (error) *error = "another editor holds " + path;
      return std::nullopt;
    }
    std::this_thread::sleep_for(kPollInterval);
  }
}

EditLock& EditLock::operator=(EditLock&& other) noexcept {
  if (this != &other) {
    Release();
    path_ = std::move(other.path_);
    file_ = std::move(other.file_);
  }
  return *this;
}

EditLock::~EditLock() {
  Release();
}

void EditLock::Release() {
  if (file_.get() < 0) return;
  // Without this check a holder could remove a newer lock file that another editor created at the
  // same path, letting a third editor lock alongside it.
  if (StillAtPath(file_.get(), path_)) ::unlink(path_.c_str());
  file_ = UniqueFd();
}

}  // namespace bramble
