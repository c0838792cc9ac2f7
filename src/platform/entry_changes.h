#pragma once
// Changes to one entry of an open folder, made relative to the folder's descriptor and never
// through a link at the entry.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/entry_status.h"
#include "platform/folder_handle.h"

namespace bramble {

// Sets the last-access and last-write times of `name` exactly; Linux keeps no settable creation
// time. False when they cannot be set (errno says why).
bool SetEntryTimes(const FolderHandle& folder, const std::string& name, const EntryTime& access,
                   const EntryTime& write);

// Removes the subfolder `name` when it is empty. False when it is not empty, is no folder or
// cannot be removed (errno says why).
bool RemoveEmptyFolder(const FolderHandle& folder, const std::string& name);

struct FileHead {
  std::string bytes;      // at most the number asked for
  std::int64_t size = 0;  // the whole file's size
};

// The first `max_bytes` of the regular file `name`. Nothing for a link, a FIFO or anything else
// that is not a regular file, or when it cannot be read; opening never blocks. The read leaves the
// last-access time alone where the system allows it.
std::optional<FileHead> ReadFileHead(const FolderHandle& folder, const std::string& name,
                                     std::size_t max_bytes);

}  // namespace bramble
