#include "core/scan/target_folder.h"

#include <cerrno>
#include <string_view>

#include "core/scan/folder_path.h"
#include "platform/fs/entry_ops.h"
#include "platform/fs/folder_create.h"

namespace bramble {
namespace {

// `path` is `base` or lies below it; "" is the root, below which every absolute path lies.
bool IsAtOrBelow(const std::string& path, const std::string& base) {
  if (base.empty()) return true;
  return path.compare(0, base.size(), base) == 0 &&
         (path.size() == base.size() || path[base.size()] == '/');
}

std::optional<FolderHandle> OpenBelow(std::optional<FolderHandle> folder, std::string_view rest) {
  while (folder && !rest.empty()) {
    const auto slash = rest.find('/');
    const std::string_view name = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    if (!name.empty()) folder = OpenOrCreateChild(*folder, std::string(name));
  }
  return folder;
}

}  // namespace

std::optional<FolderHandle> OpenOrCreateFolder(const std::string& path) {
  if (!path.empty() && path.front() != '/') {
    errno = EINVAL;  // it would depend on where the program happens to run
    return std::nullopt;
  }
  auto folder = FolderHandle::OpenTrusted(path.empty() ? "/" : path);
  if (folder || errno != ENOENT) return folder;
  const auto slash = path.rfind('/');
  const std::string name = path.substr(slash + 1);
  const auto parent = OpenOrCreateFolder(WithoutTrailingSlashes(path.substr(0, slash)));
  if (!parent) return std::nullopt;
  return OpenOrCreateChild(*parent, name);
}

std::optional<FolderHandle> OpenTargetFolder(const std::string& walked_folder,
                                             const std::string& destination,
                                             const std::string& folder_path) {
  const std::string chosen = WithoutTrailingSlashes(destination);
  std::string base = folder_path;
  if (IsAtOrBelow(folder_path, walked_folder)) {
    base = walked_folder;
  } else if (!destination.empty() && IsAtOrBelow(folder_path, chosen)) {
    base = chosen;
  }
  return OpenBelow(OpenOrCreateFolder(WithoutTrailingSlashes(base)),
                   std::string_view(folder_path).substr(base.size()));
}

const FolderHandle* TTargetFolderCache::Open(const std::string& walked_folder,
                                             const std::string& destination,
                                             const std::string& folder_path) {
  if (folder_ && path_ == folder_path) {
    EntryInfo kept;
    if (ReadFolderInfo(*folder_, kept).ok() && kept.links > 0) return &*folder_;
  }
  folder_ = OpenTargetFolder(walked_folder, destination, folder_path);
  if (!folder_) {
    path_.clear();
    return nullptr;
  }
  path_ = folder_path;
  return &*folder_;
}

void TTargetFolderCache::Forget() {
  folder_.reset();
  path_.clear();
}

}  // namespace bramble
