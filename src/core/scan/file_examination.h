#pragma once
// The first half of handling a listed file: read the time stamp the job judges by, decide whether
// the file is old and whether it is one the system never acts on, and hand it to the action.

#include <string>

#include "platform/fs/entry_ops.h"
#include "platform/fs/folder_handle.h"

namespace bramble {

class TScanFolderThread;

// A file's entry as read before the walk came to it: its information, or that it could not be read.
struct TReadInfo {
  bool ok = false;
  EntryInfo info;
};

// Examines the file `name` of `folder` (path `folder_path`, no trailing "/"; the file's own path
// is `path`), from `read` when that was read ahead, else read now. In check mode a file that is not
// old clears the worker's AllOld and nothing else happens.
void ExamineFile(TScanFolderThread& worker, const FolderHandle& folder,
                 const std::string& folder_path, const std::string& name, const std::string& path,
                 bool check_mode, const TReadInfo* read = nullptr);

}  // namespace bramble
