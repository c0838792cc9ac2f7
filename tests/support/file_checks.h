#pragma once
// Small checks on real files for the file-action tests.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <algorithm>
#include <ctime>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/folder_handle.h"

namespace bramble::testing {

inline FolderHandle OpenFolder(const std::string& path) {
  auto folder = FolderHandle::Open(path);
  if (!folder) throw std::runtime_error("cannot open folder " + path);
  return std::move(*folder);
}

inline bool Exists(const std::string& path) {
  struct stat entry {};
  return ::lstat(path.c_str(), &entry) == 0;
}

inline struct stat LStat(const std::string& path) {
  struct stat entry {};
  if (::lstat(path.c_str(), &entry) != 0) throw std::runtime_error("no entry " + path);
  return entry;
}

inline mode_t ModeOf(const std::string& path) {
  return LStat(path).st_mode & 07777;
}

// Sets a file's (or a link's own) access and write times to whole seconds since 1970.
inline void BackDate(const std::string& path, time_t access, time_t write) {
  const struct timespec stamps[2] = {{access, 0}, {write, 0}};
  if (::utimensat(AT_FDCWD, path.c_str(), stamps, AT_SYMLINK_NOFOLLOW) != 0)
    throw std::runtime_error("cannot back-date " + path);
}

// The names in a folder, sorted, without "." and "..".
inline std::vector<std::string> ListNames(const std::string& folder) {
  std::vector<std::string> names;
  DIR* listing = ::opendir(folder.c_str());
  if (!listing) return names;
  while (const dirent* entry = ::readdir(listing)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(listing);
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace bramble::testing
