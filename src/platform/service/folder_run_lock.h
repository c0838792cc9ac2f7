#pragma once
// Keeps a work folder to one run at a time on the whole machine. The service, bramblectl and the
// desktop program each take the folder's run lock before a job's worker starts and hold it until
// the worker has ended: two runs acting on the same files at once would each find files gone that
// the other one was still moving. The lock is named after the folder's identity (device and
// inode), so that every spelling of one folder ("/srv/a", "/srv/a/", a link to it) meets the same
// lock. It is never waited for: a run that finds it held is not started.

#include <optional>
#include <string>

#include "platform/fs/unique_fd.h"

namespace bramble {

class FolderRunLock {
 public:
  // The lock of the folder at `folder` when no run holds it. Else nothing, with `error`:
  // EWOULDBLOCK when another run (of this process or another) holds it, or why the folder or its
  // lock file could not be reached.
  static std::optional<FolderRunLock> Take(const std::string& folder, int& error);

  // The name of the folder's lock (see named_lock.h), for messages and tests.
  static std::optional<std::string> NameOf(const std::string& folder);

  FolderRunLock(FolderRunLock&&) noexcept = default;
  FolderRunLock& operator=(FolderRunLock&&) noexcept = default;
  FolderRunLock(const FolderRunLock&) = delete;
  FolderRunLock& operator=(const FolderRunLock&) = delete;
  ~FolderRunLock() = default;  // closing the file lets go of the lock

 private:
  explicit FolderRunLock(UniqueFd file) : file_(std::move(file)) {}

  UniqueFd file_;
};

}  // namespace bramble
