/*
 * Creates and removes the program's temporary files and folders. Their names are a fixed prefix,
 * 16 random lowercase hex digits and a suffix, and IsTempEntryName recognises that shape again.
 * File creation runs the stale-file cleanup first. Both creators retry only when a name is already
 * taken. A folder is removed by emptying it depth-first through descriptors and then removing the
 * folder itself.
 */
#include "platform/fs/temp_entry.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <random>
#include <vector>

#include "platform/fs/stale_temp_files.h"

namespace bramble {

// Two 32-bit draws, each printed as eight hex digits, give the 16 digits; the whole name is 29
// characters, well inside the 40-byte buffer.
std::string NewTempEntryName() {
  std::random_device entropy;
  char name[40];
  std::snprintf(name, sizeof name, ".bramble-%08x%08x.tmp", entropy(), entropy());
  return name;
}

bool IsTempEntryName(std::string_view name) {
  constexpr std::string_view kPrefix = ".bramble-";
  constexpr std::string_view kSuffix = ".tmp";
  constexpr std::size_t kDigits = 16;
  // Accepts only the exact shape NewTempEntryName prints: 9 + 16 + 4 = 29 characters, with digits
  // in lowercase as %x writes them.
  if (name.size() != kPrefix.size() + kDigits + kSuffix.size() || !name.starts_with(kPrefix) ||
      !name.ends_with(kSuffix)) {
    return false;
  }
  for (const char digit : name.substr(kPrefix.size(), kDigits)) {
    if (!((digit >= '0' && digit <= '9') || (digit >= 'a' && digit <= 'f'))) return false;
  }
  return true;
}

int CreateTempFile(const FolderHandle& folder, mode_t mode, std::string& name) {
  RemoveStaleTempFilesOnce(folder);
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = NewTempEntryName();
    // O_EXCL makes an existing name fail with EEXIST instead of opening that file, and O_NOFOLLOW
    // refuses a symbolic link under the name.
    const int fd = ::openat(folder.fd(), name.c_str(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0) {
      // Without locks (some network file systems) the age rule alone keeps the file safe.
      ::flock(fd, LOCK_EX | LOCK_NB);
      return fd;
    }
    // Only a name collision is retried with a fresh name, up to 100 times; any other error ends at
    // once with errno kept for the caller.
    if (errno != EEXIST) return -1;
  }
  return -1;
}

std::optional<FolderHandle> CreatePrivateFolder(const FolderHandle& parent, std::string& name) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = NewTempEntryName();
    if (::mkdirat(parent.fd(), name.c_str(), 0700) == 0) return parent.OpenChild(name);
    if (errno != EEXIST) return std::nullopt;
  }
  return std::nullopt;
}

namespace {

constexpr int kMaxTempDepth = 16;

void RemoveContents(int folder_fd, int depth) {
  // fdopendir takes over the descriptor it is given and closedir closes it, so a duplicate is
  // listed and folder_fd stays open for the removals below.
  const int listing_fd = ::dup(folder_fd);
  if (listing_fd < 0) return;
  DIR* listing = ::fdopendir(listing_fd);
  if (listing == nullptr) {
    ::close(listing_fd);
    return;
  }
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(listing)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(listing);
  // Names are gathered before anything is removed, so the listing does not change while readdir
  // walks it. Unlinking a folder without flags fails with EISDIR, and the folder is then emptied
  // recursively and removed; from depth 16 on, folders are left in place.
  for (const std::string& name : names) {
    if (::unlinkat(folder_fd, name.c_str(), 0) == 0 || errno != EISDIR || depth >= kMaxTempDepth)
      continue;
    const int child =
        ::openat(folder_fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (child < 0) continue;
    RemoveContents(child, depth + 1);
    ::close(child);
    ::unlinkat(folder_fd, name.c_str(), AT_REMOVEDIR);
  }
}

}  // namespace

void RemoveTempFolder(const FolderHandle& parent, const std::string& name) {
  if (const auto folder = parent.OpenChild(name)) RemoveContents(folder->fd(), 0);
  ::unlinkat(parent.fd(), name.c_str(), AT_REMOVEDIR);
}

FileResult SyncFile(int fd) {
  if (::fsync(fd) != 0) return FileResult::FromError(errno);
  return FileResult::Success();
}

void SyncFolder(const FolderHandle& folder) {
  ::fsync(folder.fd());
}

bool CloseChecked(int fd) {
  // Linux releases the descriptor even when close fails; retrying could close another one.
  return ::close(fd) == 0 || errno == EINTR;
}

}  // namespace bramble
