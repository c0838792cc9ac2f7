#pragma once
// Temporary entries of the file actions: a name that nothing else uses, created exclusively in
// the target folder, so that a file under its final name is always complete.

#include <string>

#include "platform/folder_handle.h"

namespace bramble {

// A fresh temporary name; short, so that it fits wherever the final name fits.
std::string NewTempEntryName();

// Creates a new empty file under a fresh temporary name (O_EXCL, never through a link, the given
// mode) and returns its writable descriptor, or -1 with errno set.
int CreateTempFile(const FolderHandle& folder, mode_t mode, std::string& name);

// Flushes the folder's entries to disk; failures are ignored (the rename itself has happened).
void SyncFolder(const FolderHandle& folder);

// Closes a descriptor, true when the close reported no error.
bool CloseChecked(int fd);

}  // namespace bramble
