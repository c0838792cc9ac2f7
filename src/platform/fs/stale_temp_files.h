#pragma once
// What a killed writer leaves behind: a file under a temporary name (see temp_entry.h) that never
// got renamed into place. The next writer into the folder removes such files, and only those
// that this program's user made and that no live writer is still working on.

#include <chrono>

#include "platform/fs/folder_handle.h"

namespace bramble {

// A temporary file unchanged for this long (by the clock) counts as left behind; a live writer
// also holds its file locked, so the age only covers the moments before the lock is taken and
// after the file is closed, and clocks of network file systems that disagree a little.
inline constexpr std::chrono::hours kStaleTempAge{1};

// Removes from `folder` every regular file with a temporary name, one link, owned by this
// process's effective user, not locked by a writer and unchanged for kStaleTempAge; never follows
// a link, never touches anything else. Each folder is looked at once per process (the first
// writer into it does it); returns how many files went.
int RemoveStaleTempFilesOnce(const FolderHandle& folder);

// The same every time it is called.
int RemoveStaleTempFiles(const FolderHandle& folder);

// Tests only: forgets which folders were looked at, as a new process would. A test folder may get
// the inode number of one removed before it.
void ForgetClearedFoldersForTesting();

}  // namespace bramble
