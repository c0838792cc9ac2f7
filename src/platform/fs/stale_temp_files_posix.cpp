#include "platform/fs/stale_temp_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/fs/temp_entry.h"
#include "platform/fs/unique_fd.h"
#include "platform/time/clock.h"

namespace bramble {
namespace {

// Folders already looked at by this process; forgotten wholesale when there are very many, so
// that a service moving into countless folders for weeks stays small.
constexpr std::size_t kMostRemembered = 65536;

bool OwnLeftover(const struct stat& entry, SystemTime stale_before) {
  if (!S_ISREG(entry.st_mode) || entry.st_nlink != 1 || entry.st_uid != ::geteuid()) return false;
  const SystemTime changed{std::chrono::duration_cast<SystemTime::duration>(
      std::chrono::seconds(entry.st_ctim.tv_sec) +
      std::chrono::nanoseconds(entry.st_ctim.tv_nsec))};
  return changed < stale_before;
}

// Opened and locked, so that no writer is in it; removed only while its name still leads to the
// very file that was checked.
bool RemoveLeftover(const FolderHandle& folder, const std::string& name, SystemTime stale_before) {
  struct stat listed {};
  if (::fstatat(folder.fd(), name.c_str(), &listed, AT_SYMLINK_NOFOLLOW) != 0 ||
      !OwnLeftover(listed, stale_before)) {
    return false;
  }
  const UniqueFd file(::openat(folder.fd(), name.c_str(),
                               O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat opened {};
  if (file.get() < 0 || ::fstat(file.get(), &opened) != 0 || opened.st_ino != listed.st_ino ||
      opened.st_dev != listed.st_dev || !OwnLeftover(opened, stale_before) ||
      ::flock(file.get(), LOCK_EX | LOCK_NB) != 0) {
    return false;
  }
  struct stat now {};
  if (::fstatat(folder.fd(), name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0 ||
      now.st_ino != opened.st_ino || now.st_dev != opened.st_dev) {
    return false;
  }
  return ::unlinkat(folder.fd(), name.c_str(), 0) == 0;
}

std::mutex cleared_guard;
std::set<std::pair<dev_t, ino_t>> cleared;

bool FirstLookAt(const FolderHandle& folder) {
  struct stat identity {};
  if (::fstat(folder.fd(), &identity) != 0) return false;
  const std::lock_guard<std::mutex> lock(cleared_guard);
  if (cleared.size() >= kMostRemembered) cleared.clear();
  return cleared.emplace(identity.st_dev, identity.st_ino).second;
}

}  // namespace

int RemoveStaleTempFiles(const FolderHandle& folder) {
  // Listed through a descriptor of its own: the folder's may be in the middle of a walk.
  const int listing_fd = ::openat(folder.fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing_fd < 0) return 0;
  DIR* listing = ::fdopendir(listing_fd);
  if (listing == nullptr) {
    ::close(listing_fd);
    return 0;
  }
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(listing)) {
    if (IsTempEntryName(entry->d_name)) names.emplace_back(entry->d_name);
  }
  ::closedir(listing);
  const SystemTime stale_before = GetClock().Now() - kStaleTempAge;
  int removed = 0;
  for (const std::string& name : names) {
    if (RemoveLeftover(folder, name, stale_before)) ++removed;
  }
  return removed;
}

int RemoveStaleTempFilesOnce(const FolderHandle& folder) {
  return FirstLookAt(folder) ? RemoveStaleTempFiles(folder) : 0;
}

void ForgetClearedFoldersForTesting() {
  const std::lock_guard<std::mutex> lock(cleared_guard);
  cleared.clear();
}

}  // namespace bramble
