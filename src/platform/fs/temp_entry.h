#pragma once
// Temporary entries of the file actions: a name that nothing else uses, created exclusively in
// the target folder, so that a file under its final name is always complete.

#include <optional>
#include <string>
#include <string_view>

#include "platform/fs/file_result.h"

#include "platform/fs/folder_handle.h"

namespace bramble {

// A fresh temporary name; short, so that it fits wherever the final name fits.
std::string NewTempEntryName();

// True for a name NewTempEntryName could have given: ".bramble-" 16 hexadecimal digits ".tmp".
bool IsTempEntryName(std::string_view name);

// Creates a new empty file under a fresh temporary name (O_EXCL, never through a link, the given
// mode) and returns its writable descriptor, or -1 with errno set. The file stays locked (flock)
// while the descriptor is open, so that it is never taken for a killed writer's leftover; the
// first file a process makes in a folder first clears such leftovers (stale_temp_files.h).
int CreateTempFile(const FolderHandle& folder, mode_t mode, std::string& name);

// Creates a folder under a fresh temporary name that only this process's user may enter (mode
// 0700) and opens it: what another program writes there cannot be opened by anyone else before it
// has been given its final owner and rights. Sets errno and gives nothing on failure.
std::optional<FolderHandle> CreatePrivateFolder(const FolderHandle& parent, std::string& name);

// Removes the temporary folder `name` of `parent` and everything in it, never following a link.
// Failures are ignored.
void RemoveTempFolder(const FolderHandle& parent, const std::string& name);

// Flushes an open file's data to disk.
FileResult SyncFile(int fd);

// Flushes the folder's entries to disk; failures are ignored (the rename itself has happened).
void SyncFolder(const FolderHandle& folder);

// Closes a descriptor, true when the close reported no error.
bool CloseChecked(int fd);

}  // namespace bramble
