#pragma once
// Named locks between processes ("Bramble SweeperOneInstance32.Default" keeps the desktop program
// to one instance, and a restart waits until the old instance has let go of it). A lock is a file
// `<runtime folder>/<name>.lock` (see lock_file.h); the file stays when the lock is let go, since
// removing it would let a later taker lock a file that an earlier one no longer sees.

#include <chrono>
#include <optional>
#include <string>

#include "platform/fs/unique_fd.h"

namespace bramble {

class NamedLock {
 public:
  // The lock when no process holds it; nothing when one does (this one too) or it cannot be taken.
  static std::optional<NamedLock> TryAcquire(const std::string& name);
  // Whether any process, this one included, holds the lock now.
  static bool IsHeld(const std::string& name);
  // Waits until nobody holds the lock, at most `timeout`; whether it is free.
  static bool WaitUntilFree(const std::string& name, std::chrono::milliseconds timeout);

  // The lock file of `name`: the name as it is, but "/", "%" and control bytes written as %XX so
  // that every name stays one distinct file inside the runtime folder.
  static std::string PathOf(const std::string& name);

  NamedLock(NamedLock&&) noexcept = default;
  NamedLock& operator=(NamedLock&&) noexcept = default;
  NamedLock(const NamedLock&) = delete;
  NamedLock& operator=(const NamedLock&) = delete;
  ~NamedLock() = default;  // closing the file lets go of the lock

 private:
  explicit NamedLock(UniqueFd file) : file_(std::move(file)) {}

  UniqueFd file_;
};

}  // namespace bramble
