#pragma once
// Small checks on real files for the file-action tests.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <algorithm>
#include <cstdint>
#include <ctime>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/fs/folder_handle.h"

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

// One entry of an access ACL: its tag (ACL_USER_OBJ ... ACL_OTHER), rights and user or group.
struct AclEntry {
  std::uint16_t tag;
  std::uint16_t perm;
  std::uint32_t id = 0xffffffff;
};

// The system.posix_acl_access value of `entries`, as the kernel takes it (little-endian).
inline std::string AclValue(std::initializer_list<AclEntry> entries) {
  std::string value;
  const auto put = [&](std::uint64_t number, int bytes) {
    for (int i = 0; i < bytes; ++i) value += static_cast<char>(number >> (8 * i) & 0xff);
  };
  put(2, 4);  // the version
  for (const AclEntry& entry : entries) {
    put(entry.tag, 2);
    put(entry.perm, 2);
    put(entry.id, 4);
  }
  return value;
}

// An extended attribute of an entry (never a link's target); nullopt when it has none.
inline std::optional<std::string> Attribute(const std::string& path, const char* name) {
  std::string value(65536, '\0');
  const ssize_t size = ::lgetxattr(path.c_str(), name, value.data(), value.size());
  if (size < 0) return std::nullopt;
  value.resize(static_cast<std::size_t>(size));
  return value;
}

// False where the file system holds no such attribute (no ACLs, no user attributes).
inline bool SetAttribute(const std::string& path, const char* name, const std::string& value) {
  return ::lsetxattr(path.c_str(), name, value.data(), value.size(), 0) == 0;
}

}  // namespace bramble::testing
