/*
 * Creates one subfolder relative to an open parent's descriptor; OpenOrCreateChild then opens it
 * through OpenChild, which refuses a link at the name.
 */
#include "platform/fs/folder_create.h"

#include <sys/stat.h>

#include <cerrno>

#include "platform/fs/entry_ops.h"

namespace bramble {

FileResult CreateChildFolder(const FolderHandle& parent, const std::string& name) {
  if (!IsPlainEntryName(name)) return FileResult::FromError(EINVAL);
  if (::mkdirat(parent.fd(), name.c_str(), 0777) != 0) return FileResult::FromError(errno);
  return FileResult::Success();
}

std::optional<FolderHandle> OpenOrCreateChild(const FolderHandle& parent, const std::string& name) {
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) {
    errno = EINVAL;
    return std::nullopt;
  }
  // EEXIST goes on: whatever already stands at the name is left for OpenChild to accept or refuse.
  if (::mkdirat(parent.fd(), name.c_str(), 0777) != 0 && errno != EEXIST) return std::nullopt;
  return parent.OpenChild(name);
}

}  // namespace bramble
