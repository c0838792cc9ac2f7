// FolderHandle::OpenTrusted: a path walked name by name, so that a user who owns a folder on it
// cannot swap a name for a link and send a run of root into a folder of their choice.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/fs/folder_handle.h"
#include "platform/fs/unique_fd.h"

namespace bramble {
namespace {

constexpr int kMaxLinks = 40;  // the system's own limit for one lookup
constexpr std::size_t kMaxLinkText = 4096;

bool IsOurs(uid_t owner) {
  return owner == 0 || owner == ::geteuid();
}

// Nobody but root and this process's user can put or replace an entry owned by `entry_owner` in
// `folder`: the folder is theirs and others may not write it, or its sticky bit keeps others off
// the names they do not own.
bool OnlyOursCanPlace(const struct stat& folder, uid_t entry_owner) {
  if (!IsOurs(folder.st_uid)) return false;
  if ((folder.st_mode & (S_IWGRP | S_IWOTH)) == 0) return true;
  return (folder.st_mode & S_ISVTX) != 0 && IsOurs(entry_owner);
}

bool ReadLinkText(int link_fd, std::string& text) {
  text.resize(kMaxLinkText);
  const ssize_t length = ::readlinkat(link_fd, "", text.data(), text.size());
  if (length < 0) return false;
  if (static_cast<std::size_t>(length) >= text.size()) {
    errno = ENAMETOOLONG;
    return false;
  }
  text.resize(static_cast<std::size_t>(length));
  return true;
}

// The folder part and the last name of `path`; false (EISDIR) when the last name is no file name.
bool SplitLast(const std::string& path, std::string& folder, std::string& name) {
  const auto slash = path.rfind('/');
  folder = slash == std::string::npos ? std::string() : path.substr(0, slash);
  name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.empty() || name == "." || name == "..") {
    errno = EISDIR;
    return false;
  }
  return true;
}

class TrustedWay {
 public:
  // Walks `path` from the root or, for a relative one, from the current folder. False with errno
  // set when the way ends before the last name.
  bool Walk(const std::string& path) {
    if (path.empty()) {
      errno = ENOENT;
      return false;
    }
    if (path.front() != '/' && !Begin(AT_FDCWD, ".", false, false)) return false;
    return Follow(path);
  }

  // Walks to the file `path` names and opens it with `flags` (never through a link at its name
  // but one Enter would follow). False with errno set when the file cannot be had.
  bool OpenFile(const std::string& path, int flags, UniqueFd& file) {
    std::string folder;
    std::string name;
    if (!SplitLast(path, folder, name)) return false;
    if (folder.empty() && path.front() != '/') {
      if (!Begin(AT_FDCWD, ".", false, false)) return false;
    } else if (!Walk(folder.empty() ? "/" : folder)) {
      return false;
    }
    while (true) {
      UniqueFd entry(::openat(Reached(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
      struct stat status {};
      if (entry.get() < 0 || ::fstat(entry.get(), &status) != 0) return false;
      if (!S_ISLNK(status.st_mode)) {
        // O_NOFOLLOW: a link put at the name since the check is refused, not followed.
        file = UniqueFd(::openat(Reached(), name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC));
        return file.get() >= 0;
      }
      const Step& here = way_.back();
      if (!here.trusted || !OnlyOursCanPlace(here.status, status.st_uid) || --links_left_ < 0) {
        errno = ELOOP;
        return false;
      }
      std::string target;
      if (!ReadLinkText(entry.get(), target) || !SplitLast(target, folder, name)) return false;
      if (!folder.empty() && !Follow(folder)) return false;
      if (folder.empty() && target.front() == '/' && !Follow("/")) return false;
    }
  }

  int Reached() const { return way_.back().fd.get(); }
  // Nobody but root and this process's user could have put the folder reached where it is.
  bool ReachedTrusted() const { return way_.back().trusted; }

 private:
  struct Step {
    UniqueFd fd;
    struct stat status;
    bool trusted;  // nobody but root and this process's user could have laid the way here
    bool root;
  };

  bool Begin(int at, const char* name, bool trusted, bool root) {
    UniqueFd fd(::openat(at, name, O_PATH | O_DIRECTORY | O_CLOEXEC));
    struct stat status {};
    if (fd.get() < 0 || ::fstat(fd.get(), &status) != 0) return false;
    way_.clear();
    way_.push_back({std::move(fd), status, trusted, root});
    return true;
  }

  bool Follow(std::string_view path) {
    if (!path.empty() && path.front() == '/' && !Begin(AT_FDCWD, "/", true, true)) return false;
    while (!path.empty()) {
      const auto slash = path.find('/');
      const std::string name(path.substr(0, slash));
      path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
      if (name.empty() || name == ".") continue;
      if (!(name == ".." ? Up() : Enter(name))) return false;
    }
    return true;
  }

  bool Enter(const std::string& name) {
    UniqueFd fd(::openat(Reached(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    struct stat status {};
    if (fd.get() < 0 || ::fstat(fd.get(), &status) != 0) return false;
    const Step& here = way_.back();
    const bool trusted = here.trusted && OnlyOursCanPlace(here.status, status.st_uid);
    if (S_ISDIR(status.st_mode)) {
      way_.push_back({std::move(fd), status, trusted, false});
      return true;
    }
    if (!S_ISLNK(status.st_mode)) {
      errno = ENOTDIR;
      return false;
    }
    if (!trusted || --links_left_ < 0) {
      errno = ELOOP;
      return false;
    }
    // The text comes from the very link whose owner and folder were checked, not from the name,
    // which may point at another link by now.
    std::string target;
    return ReadLinkText(fd.get(), target) && Follow(target);
  }

  bool Up() {
    if (way_.size() > 1) {
      way_.pop_back();
      return true;
    }
    if (way_.back().root) return true;
    // A relative path climbing above the folder it began in.
    return Begin(Reached(), "..", false, false);
  }

  std::vector<Step> way_;
  int links_left_ = kMaxLinks;
};

}  // namespace

std::optional<FolderHandle> FolderHandle::OpenTrusted(const std::string& path) {
  TrustedWay way;
  if (!way.Walk(path)) return std::nullopt;
  const int fd = ::openat(way.Reached(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  return FolderHandle(fd);
}

std::optional<FolderHandle> FolderHandle::OpenPrivate(const std::string& path) {
  TrustedWay way;
  if (!way.Walk(path)) return std::nullopt;
  struct stat status {};
  if (::fstat(way.Reached(), &status) != 0) return std::nullopt;
  if (!way.ReachedTrusted() || status.st_uid != ::geteuid() ||
      (status.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    errno = EPERM;
    return std::nullopt;
  }
  const int fd = ::openat(way.Reached(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  return FolderHandle(fd);
}

UniqueFd OpenTrustedFile(const std::string& path, int flags) {
  TrustedWay way;
  UniqueFd file;
  if (path.empty()) {
    errno = ENOENT;
    return file;
  }
  way.OpenFile(path, flags, file);
  return file;
}

}  // namespace bramble
