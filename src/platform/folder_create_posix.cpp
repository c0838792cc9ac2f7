/*
 * Creates folders with mode 0777 before the umask, either by path or as the child of an open
 * folder.
 */
#include "platform/folder_create.h"

#include <sys/stat.h>

#include <cerrno>

namespace bramble {

bool CreateFolder(const std::string& path) {
  return ::mkdir(path.c_str(), 0777) == 0;
}

std::optional<FolderHandle> OpenOrCreateChild(const FolderHandle& parent, const std::string& name) {
  // An empty name, a dot entry or a name with a slash gets EINVAL, so only a direct child is made.
  // EEXIST falls through to OpenChild.
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) {
    errno = EINVAL;
    return std::nullopt;
  }
  if (::mkdirat(parent.fd(), name.c_str(), 0777) != 0 && errno != EEXIST) return std::nullopt;
  return parent.OpenChild(name);
}

}  // namespace bramble
