#pragma once
// A second name, in a folder of our own, for the very file an EntryReader holds open: what a child
// process (an external archiver) is given to read, so that it reads the file that was checked and
// never looks up a name another user can change.

#include <string>

#include "platform/fs/entry_reader.h"
#include "platform/fs/file_result.h"
#include "platform/fs/folder_handle.h"

namespace bramble {

// Links the open file's inode as `name` of `folder` through its descriptor. Where no link can be
// made (another file system, a file the process may not link), `name` becomes a copy of it with
// its mode and times instead, owned by this process. An existing `name` is never replaced.
FileResult LinkOpenedFile(const EntryReader& source, const FolderHandle& folder,
                          const std::string& name);

}  // namespace bramble
