#include "platform/service/folder_run_lock.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

#include "platform/service/lock_file.h"
#include "platform/service/named_lock.h"

namespace bramble {
namespace {

// Only the user the programs run as can open it, so that no other user can hold it with a read
// lock and keep the job from running.
constexpr mode_t kLockFileMode = 0600;

}  // namespace

std::optional<std::string> FolderRunLock::NameOf(const std::string& folder) {
  // The folder as the walk opens it: a link given as the work folder is followed.
  struct stat identity {};
  if (::stat(folder.c_str(), &identity) != 0) return std::nullopt;
  char name[64];
  std::snprintf(name, sizeof name, "BrambleSweeperRun.%llx.%llx",
                static_cast<unsigned long long>(identity.st_dev),
                static_cast<unsigned long long>(identity.st_ino));
  return name;
}

std::optional<FolderRunLock> FolderRunLock::Take(const std::string& folder, int& error) {
  const std::optional<std::string> name = NameOf(folder);
  if (!name) {
    error = errno;
    return std::nullopt;
  }
  UniqueFd file = TakeLockFile(NamedLock::PathOf(*name), kLockFileMode);
  if (file.get() < 0) {
    error = errno;
    return std::nullopt;
  }
  error = 0;
  return FolderRunLock(std::move(file));
}

}  // namespace bramble
