#include "platform/fs/file_utils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <string_view>
#include <vector>

namespace bramble {
namespace {

constexpr char kOsFolder[] = "/usr";

std::string WithoutTrailingSlashes(std::string_view path) {
  while (!path.empty() && path.back() == '/') path.remove_suffix(1);
  return std::string(path);
}

bool ReadEntry(const std::string& path, struct stat& entry) {
  return ::lstat(path.c_str(), &entry) == 0;
}

}  // namespace

void ForceFolders(const std::string& path) {
  // Collected upwards, created downwards; "" is what is left of "/" and always exists.
  std::vector<std::string> missing;
  for (std::string folder = WithoutTrailingSlashes(path);
       !folder.empty() && !FolderExists(folder);) {
    missing.push_back(folder);
    const auto slash = folder.rfind('/');
    if (slash == std::string::npos) break;
    folder = WithoutTrailingSlashes(std::string_view(folder).substr(0, slash));
  }
  for (auto folder = missing.rbegin(); folder != missing.rend(); ++folder) {
    // Below a folder that could not be made nothing can be made either.
    if (::mkdir(folder->c_str(), 0777) != 0 && errno != EEXIST) return;
  }
}

bool FolderExists(const std::string& path) {
  struct stat entry {};
  return ::stat(path.c_str(), &entry) == 0 && S_ISDIR(entry.st_mode);
}

std::string GetWindowsFolder() {
  return kOsFolder;
}

std::int64_t GetFileSize64(const std::string& path) {
  struct stat entry {};
  if (!ReadEntry(path, entry) || S_ISDIR(entry.st_mode)) return -1;
  return entry.st_size;
}

void CreateEmptyFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd >= 0) ::close(fd);
}

bool IsReadOnly(const std::string& path) {
  struct stat entry {};
  return ReadEntry(path, entry) && !S_ISLNK(entry.st_mode) && !(entry.st_mode & S_IWUSR);
}

bool ClearReadOnly(const std::string& path) {
  // Held through an O_PATH descriptor so that an entry swapped for a link meanwhile cannot send
  // the change to the link's target.
  const int fd = ::open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat entry {};
  bool ok = ::fstat(fd, &entry) == 0;
  if (ok && !S_ISLNK(entry.st_mode) && !(entry.st_mode & S_IWUSR)) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    ok = ::chmod(self.c_str(), (entry.st_mode & 07777) | S_IWUSR) == 0;
  }
  ::close(fd);
  return ok;
}

}  // namespace bramble
