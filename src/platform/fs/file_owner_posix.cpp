#include "platform/fs/file_owner.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <deque>
#include <utility>
#include <vector>

#include "platform/fs/unique_fd.h"

namespace bramble {
namespace {

constexpr int kMostLinks = 40;  // as many as the kernel follows in one path

// A folder passed or a link followed on the way to the file.
struct PassedEntry {
  std::string path;
  uid_t owner = 0;
  bool open_to_others = false;  // others may rename or remove what it holds
};

FileReadStatus Failed(const std::string& path, int error_number, std::string* error) {
  if (error) *error = path + ": " + std::strerror(error_number);
  return FileReadStatus::kFailed;
}

FileReadStatus NotFound(const std::string& path, int error_number, std::string* error) {
  if (error_number == ENOENT || error_number == ENOTDIR) return FileReadStatus::kMissing;
  return Failed(path, error_number, error);
}

// The names of a path; "" and "." name nothing.
void PushNamesInFront(const std::string& path, std::deque<std::string>& names) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t slash = std::min(path.find('/', start), path.size());
    std::string part = path.substr(start, slash - start);
    if (!part.empty() && part != ".") parts.push_back(std::move(part));
    start = slash + 1;
  }
  names.insert(names.begin(), parts.begin(), parts.end());
}

bool OpenRoot(UniqueFd& folder) {
  folder = UniqueFd(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
  return folder.get() >= 0;
}

bool LinkText(int link, std::string& text) {
  char buffer[PATH_MAX];
  const ssize_t length = ::readlinkat(link, "", buffer, sizeof buffer);
  if (length < 0) return false;
  if (static_cast<std::size_t>(length) >= sizeof buffer) {
    errno = ENAMETOOLONG;
    return false;
  }
  text.assign(buffer, static_cast<std::size_t>(length));
  return true;
}

PassedEntry Passed(std::string path, const struct stat& info) {
  const bool writable = (info.st_mode & (S_IWGRP | S_IWOTH)) != 0;
  const bool sticky = (info.st_mode & S_ISVTX) != 0;
  return {std::move(path), info.st_uid, S_ISDIR(info.st_mode) && writable && !sticky};
}

// Opens the file for reading one entry at a time, as the kernel would resolve `path`, but noting
// every folder passed and link followed; links are followed from where they stand.
FileReadStatus OpenAlongPath(const std::string& path, UniqueFd& file,
                             std::vector<PassedEntry>& passed, std::string* error) {
  std::string absolute = path;
  if (absolute.empty()) return FileReadStatus::kMissing;
  if (absolute.front() != '/') {
    char working[PATH_MAX];
    if (!::getcwd(working, sizeof working)) return Failed(path, errno, error);
    absolute = std::string(working) + "/" + absolute;
  }
  std::deque<std::string> names;
  PushNamesInFront(absolute, names);
  UniqueFd folder;
  struct stat info {};
  if (!OpenRoot(folder) || ::fstat(folder.get(), &info) != 0) return Failed("/", errno, error);
  passed.push_back(Passed("/", info));
  std::string folder_path;  // "" for "/"
  int links = 0;
  while (!names.empty()) {
    const std::string name = std::move(names.front());
    names.pop_front();
    const std::string entry_path = folder_path + "/" + name;
    UniqueFd entry(::openat(folder.get(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (entry.get() < 0) return NotFound(path, errno, error);
    if (::fstat(entry.get(), &info) != 0) return Failed(path, errno, error);
    if (S_ISLNK(info.st_mode)) {
      passed.push_back(Passed(entry_path, info));
      std::string target;
      if (++links > kMostLinks) return Failed(path, ELOOP, error);
      if (!LinkText(entry.get(), target)) return Failed(path, errno, error);
      PushNamesInFront(target, names);
      if (!target.empty() && target.front() == '/') {
        if (!OpenRoot(folder)) return Failed("/", errno, error);
        folder_path.clear();
      }
      continue;
    }
    if (names.empty()) {
      file = UniqueFd(::openat(folder.get(), name.c_str(),
                               O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
      if (file.get() < 0) return NotFound(path, errno, error);
      return FileReadStatus::kRead;
    }
    if (!S_ISDIR(info.st_mode)) return FileReadStatus::kMissing;
    passed.push_back(Passed(entry_path, info));
    folder = std::move(entry);
    folder_path = entry_path;
  }
  return Failed(path, EISDIR, error);  // the path ends in a folder ("/", "x/..")
}

// Folds in what the entries on the way let others do. A root-owned file below a user's folder is
// that user's; a file that two users other than root could change is writable by others for
// either of them. The first entry from the top that changed anything is named.
void TakeInPassedEntries(const std::vector<PassedEntry>& passed, FileOwnership& ownership) {
  for (const PassedEntry& entry : passed) {
    const bool other_user = entry.owner != 0 && entry.owner != ownership.owner;
    if (other_user && ownership.owner == 0) {
      ownership.owner = entry.owner;
    } else if (other_user) {
      ownership.writable_by_group_or_others = true;
    }
    if (entry.open_to_others) ownership.writable_by_group_or_others = true;
    if ((other_user || entry.open_to_others) && ownership.decided_by.empty()) {
      ownership.decided_by = entry.path;
    }
  }
}

}  // namespace

FileReadStatus OpenFileWithOwnership(const std::string& path, UniqueFd& file,
                                     FileOwnership& ownership, std::string* error) {
  std::vector<PassedEntry> passed;
  if (const FileReadStatus opened = OpenAlongPath(path, file, passed, error);
      opened != FileReadStatus::kRead) {
    return opened;
  }
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) return Failed(path, errno, error);
  if (!S_ISREG(info.st_mode)) {
    if (error) *error = path + ": not a regular file";
    return FileReadStatus::kFailed;
  }
  ownership = FileOwnership{info.st_uid, (info.st_mode & (S_IWGRP | S_IWOTH)) != 0, {}};
  if (!ownership.writable_by_group_or_others) TakeInPassedEntries(passed, ownership);
  return FileReadStatus::kRead;
}

FileReadStatus ReadFileWithOwnership(const std::string& path, std::string& content,
                                     FileOwnership& ownership, std::string* error) {
  UniqueFd file;
  if (const FileReadStatus opened = OpenFileWithOwnership(path, file, ownership, error);
      opened != FileReadStatus::kRead) {
    return opened;
  }
  content.clear();
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      return Failed(path, errno, error);
    }
    if (got == 0) return FileReadStatus::kRead;
    content.append(buffer, static_cast<size_t>(got));
  }
}

std::string OwnershipProblem(const FileOwnership& ownership, uid_t trusted) {
  if (ownership.writable_by_group_or_others) return "it is writable by group or others";
  if (ownership.owner != trusted) {
    return "it is owned by user " + std::to_string(ownership.owner) + ", not by user " +
           std::to_string(trusted);
  }
  return {};
}

uid_t EffectiveUserId() {
  return ::geteuid();
}

}  // namespace bramble
