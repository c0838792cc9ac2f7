/*
 * Opens the folder a moved or copied file goes into in two stages. First the base the user chose
 * is opened by its absolute path, and missing parents are created from the deepest existing one.
 * Then the rest of the path is entered one name at a time through OpenOrCreateChild.
 * TTargetFolderCache keeps both the base and the last target open, and reuses each while its path
 * is unchanged and the folder still has links.
 */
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
  // The '/' test keeps "/a/bc" from counting as below "/a/b".
  return path.compare(0, base.size(), base) == 0 &&
         (path.size() == base.size() || path[base.size()] == '/');
}

std::optional<FolderHandle> OpenBelow(std::optional<FolderHandle> folder, std::string_view rest) {
  while (folder && !rest.empty()) {
    const auto slash = rest.find('/');
    const std::string_view name = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    // Empty names from doubled or leading slashes are skipped: "/x//y" enters x, then y.
    if (!name.empty()) folder = OpenOrCreateChild(*folder, std::string(name));
  }
  return folder;
}

// The part of `folder_path` the user chose: the walked folder or the destination where it lies
// below them, else all of it.
std::string TargetBase(const std::string& walked_folder, const std::string& destination,
                       const std::string& folder_path) {
  // Tested before the destination, so a path below the walked folder always takes the walked
  // folder as its base.
  if (IsAtOrBelow(folder_path, walked_folder)) return walked_folder;
  const std::string chosen = WithoutTrailingSlashes(destination);
  if (!destination.empty() && IsAtOrBelow(folder_path, chosen)) return chosen;
  return folder_path;
}

bool StillThere(const FolderHandle& folder) {
  EntryInfo kept;
  // A removed folder can stay open with a link count of 0; that count is what marks it gone.
  return ReadFolderInfo(folder, kept).ok() && kept.links > 0;
}

}  // namespace

std::optional<FolderHandle> OpenOrCreateFolder(const std::string& path) {
  if (!path.empty() && path.front() != '/') {
    errno = EINVAL;  // it would depend on where the program happens to run
    return std::nullopt;
  }
  auto folder = FolderHandle::OpenTrusted(path.empty() ? "/" : path);
  // Only a missing folder is created; any other failure is returned with errno as it was set.
  if (folder || errno != ENOENT) return folder;
  // Recurses on the parent: for "/a/b" with only "/" present, "a" is made under "/", then "b"
  // under it.
  const auto slash = path.rfind('/');
  const std::string name = path.substr(slash + 1);
  const auto parent = OpenOrCreateFolder(WithoutTrailingSlashes(path.substr(0, slash)));
  if (!parent) return std::nullopt;
  return OpenOrCreateChild(*parent, name);
}

std::optional<FolderHandle> OpenTargetFolder(const std::string& walked_folder,
                                             const std::string& destination,
                                             const std::string& folder_path) {
  const std::string base = TargetBase(walked_folder, destination, folder_path);
  return OpenBelow(OpenOrCreateFolder(WithoutTrailingSlashes(base)),
                   std::string_view(folder_path).substr(base.size()));
}

const FolderHandle* TTargetFolderCache::Open(const std::string& walked_folder,
                                             const std::string& destination,
                                             const std::string& folder_path) {
  if (current_ != nullptr && path_ == folder_path && StillThere(*current_)) return current_;
  current_ = nullptr;
  folder_.reset();
  path_.clear();
  const std::string base = TargetBase(walked_folder, destination, folder_path);
  // The base is kept across targets and reopened only when the chosen base changes or was removed.
  if (!base_ || base_path_ != base || !StillThere(*base_)) {
    base_.reset();
    base_path_.clear();
    base_ = OpenOrCreateFolder(WithoutTrailingSlashes(base));
    if (!base_) return nullptr;
    base_path_ = base;
  }
  const std::string_view rest = std::string_view(folder_path).substr(base.size());
  // A rest of only slashes means the target is the base itself; folder_ then stays empty.
  if (rest.find_first_not_of('/') == std::string_view::npos) {
    current_ = &*base_;
  } else {
    // OpenBelow takes its start folder by value, so the first child is opened from base_ here,
    // which leaves base_ open for later targets.
    const auto slash = rest.find_first_not_of('/');
    const auto end = rest.find('/', slash);
    const std::string first(rest.substr(slash, end - slash));
    folder_ = OpenBelow(OpenOrCreateChild(*base_, first),
                        end == std::string_view::npos ? std::string_view() : rest.substr(end));
    if (!folder_) return nullptr;
    current_ = &*folder_;
  }
  path_ = folder_path;
  return current_;
}

void TTargetFolderCache::Forget() {
  current_ = nullptr;
  folder_.reset();
  path_.clear();
  base_.reset();
  base_path_.clear();
}

}  // namespace bramble
