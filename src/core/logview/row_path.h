#pragma once
// The files a log row names, opened only inside folders the caller vouches for. A log file is
// outside input: anyone who can write the log folder can name any path, so a path counts only
// when it lies in one of the given folders, and below that folder no link is ever followed.

#include <optional>
#include <string>
#include <vector>

#include "platform/fs/file_result.h"
#include "platform/fs/folder_handle.h"

namespace bramble {

struct TRowPath {
  FolderHandle folder;  // the open folder holding the entry
  std::string name;     // the entry's name in it
};

// Opens the folder of the absolute `path` and gives the entry's name in it. The deepest of
// `folders` the path lies in is opened as the user typed it (links followed only where no other
// user could have placed them); every folder below it is entered without following a link, and
// made when missing with `create`. A path outside every folder gives EPERM, a path with "." or
// ".." parts or without a name EINVAL.
std::optional<TRowPath> OpenRowPath(const std::string& path,
                                    const std::vector<std::string>& folders, bool create,
                                    FileResult& result);

}  // namespace bramble
