/*
 * Turns an absolute path from a log row into an open folder handle plus an entry name, and refuses
 * paths outside the given folders. OpenRowPath checks the path, picks the longest matching folder
 * as the base and opens it. It then descends through the remaining folders one name at a time,
 * creating them when asked.
 */
#include "core/logview/row_path.h"

#include <cerrno>
#include <string_view>

#include "core/scan/target_folder.h"
#include "platform/fs/folder_create.h"

namespace bramble {
namespace {

std::string WithoutTrailingSlashes(std::string folder) {
  while (!folder.empty() && folder.back() == '/') folder.pop_back();
  return folder;
}

// `path` lies below `base` ("" is the root).
bool IsBelow(const std::string& path, const std::string& base) {
  // The base "" matches any absolute path, since path[0] is '/'; "/ab" is not below "/a".
  return path.size() > base.size() && path.compare(0, base.size(), base) == 0 &&
         path[base.size()] == '/';
}

// Every part of the path is a plain name (empty parts of "a//b" aside).
bool HasOnlyPlainParts(std::string_view path) {
  while (!path.empty()) {
    const auto slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    if (part == "." || part == "..") return false;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return true;
}

}  // namespace

std::optional<TRowPath> OpenRowPath(const std::string& path,
                                    const std::vector<std::string>& folders, bool create,
                                    FileResult& result) {
  const auto slash = path.rfind('/');
  // Rejects empty or relative paths, paths ending in a slash, and paths with "." or ".." parts.
  if (path.empty() || path.front() != '/' || slash + 1 == path.size() || !HasOnlyPlainParts(path)) {
    result = FileResult::FromError(EINVAL);
    return std::nullopt;
  }
  std::optional<std::string> base;
  for (const std::string& folder : folders) {
    const std::string candidate = WithoutTrailingSlashes(folder);
    // Emptiness is tested before stripping, so "/" becomes the root base "" while an empty entry
    // is ignored.
    if (folder.empty() || !IsBelow(path, candidate)) continue;
    if (!base || candidate.size() > base->size()) base = candidate;
  }
  if (!base) {
    result = FileResult::Failure(EPERM, "The path lies outside the folders of the jobs");
    return std::nullopt;
  }
  std::optional<FolderHandle> folder =
      create ? OpenOrCreateFolder(*base) : FolderHandle::OpenTrusted(base->empty() ? "/" : *base);
  // rest runs from after the base's slash through the last slash: "/w/a/b/f" with base "/w" gives
  // "a/b/".
  std::string_view rest = std::string_view(path).substr(base->size() + 1, slash - base->size());
  while (folder && !rest.empty()) {
    const auto next = rest.find('/');
    const std::string name(rest.substr(0, next));
    rest = next == std::string_view::npos ? std::string_view() : rest.substr(next + 1);
    // Empty names from doubled or trailing slashes are passed over.
    if (name.empty()) continue;
    folder = create ? OpenOrCreateChild(*folder, name) : folder->OpenChild(name);
  }
  if (!folder) {
    result = FileResult::FromError(errno);
    return std::nullopt;
  }
  result = FileResult::Success();
  return TRowPath{std::move(*folder), path.substr(slash + 1)};
}

}  // namespace bramble
