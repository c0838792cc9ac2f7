/*
 * Makes one missing folder of the ignore list. A relative entry is reached from the work folder
 * one checked name at a time through CreateBelow. An absolute entry is opened whole through
 * OpenTrusted. A folder that already opens counts as kExists, not as a failure.
 */
#include "core/scan/recreated_folder.h"

#include <optional>
#include <string_view>

#include "core/scan/folder_path.h"
#include "platform/fs/entry_ops.h"
#include "platform/fs/folder_create.h"

namespace bramble {
namespace {

bool HoldsMaskCharacters(const std::string& entry) {
  return entry.find_first_of("*?") != std::string::npos;
}

TRecreateResult CreateIn(const FolderHandle& parent, const std::string& name) {
  if (!IsPlainEntryName(name)) return TRecreateResult::kFailed;
  // The folder is only created when the name does not open as a child.
  if (parent.OpenChild(name)) return TRecreateResult::kExists;
  return CreateChildFolder(parent, name).ok() ? TRecreateResult::kCreated
                                              : TRecreateResult::kFailed;
}

// Goes down the names of `relative` from `folder`, none of them a link, and makes `name` there.
TRecreateResult CreateBelow(const FolderHandle& folder, std::string_view relative,
                            const std::string& name) {
  while (!relative.empty() && relative.front() == '/') relative.remove_prefix(1);
  // Leading and repeated slashes are skipped, so "a//b" descends through "a" and then "b".
  if (relative.empty()) return CreateIn(folder, name);
  const auto slash = relative.find('/');
  const std::string child(relative.substr(0, slash));
  // "." is stepped over: "./logs" creates "logs" in the folder itself.
  if (child == ".") return CreateBelow(folder, relative.substr(child.size()), name);
  if (!IsPlainEntryName(child)) return TRecreateResult::kFailed;
  const auto opened = folder.OpenChild(child);
  if (!opened) return TRecreateResult::kFailed;
  return CreateBelow(*opened, relative.substr(child.size()), name);
}

}  // namespace

TRecreateResult RecreateFolder(const FolderHandle& work_folder, const std::string& entry) {
  const std::string path = WithoutTrailingSlashes(entry);
  if (HoldsMaskCharacters(path)) return TRecreateResult::kFailed;
  // An empty entry fails. An entry of only slashes, such as "/", names the root, which exists.
  if (path.empty()) return entry.empty() ? TRecreateResult::kFailed : TRecreateResult::kExists;
  const auto slash = path.rfind('/');
  // For example, "a/b/c/" gives name "c" and parent "a/b"; "/x" gives parent "", which is opened
  // as "/".
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::string parent = slash == std::string::npos ? "" : path.substr(0, slash);
  if (path.front() != '/') return CreateBelow(work_folder, parent, name);
  // An absolute folder that already opens is left as it is.
  if (FolderHandle::OpenTrusted(path)) return TRecreateResult::kExists;
  const auto opened = FolderHandle::OpenTrusted(parent.empty() ? "/" : parent);
  return opened ? CreateIn(*opened, name) : TRecreateResult::kFailed;
}

}  // namespace bramble
