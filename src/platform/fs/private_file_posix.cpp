/*
 * Path-based calls split the path, open its folder with OpenPrivate, then open the name relative
 * to that folder, accepting only a regular file owned by this user. PrivateFileStillAt repeats
 * that lookup and compares device and inode with an open descriptor.
 */
#include "platform/fs/private_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace bramble {

bool SplitPrivatePath(const std::string& path, std::string& folder, std::string& name) {
  const auto slash = path.rfind('/');
  // A bare name lies in the current folder: "app.pid" gives folder "." and name "app.pid".
  if (slash == std::string::npos) {
    folder.assign(1, '.');
    name = path;
  } else {
    folder.assign(path, 0, slash == 0 ? 1 : slash);  // "/" for a name in the root
    name.assign(path, slash + 1);
  }
  if (name.empty() || name == "." || name == "..") {
    errno = EINVAL;
    return false;
  }
  return true;
}

UniqueFd OpenPrivateFile(const FolderHandle& folder, const std::string& name, int flags,
                         mode_t mode) {
  UniqueFd fd(
      ::openat(folder.fd(), name.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, mode));
  struct stat entry {};
  // The checks run on the opened descriptor, so they judge the file actually opened; a failed open
  // or fstat keeps its own errno.
  if (fd.get() < 0 || ::fstat(fd.get(), &entry) != 0) return UniqueFd();
  if (!S_ISREG(entry.st_mode)) {
    errno = EINVAL;
    return UniqueFd();
  }
  if (entry.st_uid != ::geteuid()) {
    errno = EPERM;
    return UniqueFd();
  }
  return fd;
}

UniqueFd OpenPrivateFile(const std::string& path, int flags, mode_t mode) {
  std::string folder_path;
  std::string name;
  if (!SplitPrivatePath(path, folder_path, name)) return UniqueFd();
  const std::optional<FolderHandle> folder = FolderHandle::OpenPrivate(folder_path);
  if (!folder) return UniqueFd();
  return OpenPrivateFile(*folder, name, flags, mode);
}

bool PrivateFileStillAt(int fd, const std::string& path) {
  std::string folder_path;
  std::string name;
  if (!SplitPrivatePath(path, folder_path, name)) return false;
  const std::optional<FolderHandle> folder = FolderHandle::OpenPrivate(folder_path);
  struct stat open_file {};
  struct stat named {};
  // The result is also false when the folder is no longer private or the name is gone.
  return folder && ::fstat(fd, &open_file) == 0 &&
         ::fstatat(folder->fd(), name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
         open_file.st_dev == named.st_dev && open_file.st_ino == named.st_ino;
}

}  // namespace bramble
