#pragma once
// Files a program keeps for itself in a folder no other user can write (pid files, lock files,
// the standalone service's log): nobody else can plant, replace or link anything there, so
// nobody else can hold their locks, name a process for them or send a write elsewhere.

#include <sys/types.h>

#include <string>

#include "platform/fs/folder_handle.h"
#include "platform/fs/unique_fd.h"

namespace bramble {

// Splits `path` into its folder and its last name; false when there is no last name.
bool SplitPrivatePath(const std::string& path, std::string& folder, std::string& name);

// Opens `name` in `folder` with `flags` (O_CREAT with `mode`): never through a link, never
// waiting (a fifo), and only a regular file that belongs to this process's user. An invalid
// descriptor with errno set otherwise (ELOOP for a link, EINVAL for no regular file, EPERM for a
// file of another user).
UniqueFd OpenPrivateFile(const FolderHandle& folder, const std::string& name, int flags,
                         mode_t mode = 0);

// The same for a path whose folder is opened with FolderHandle::OpenPrivate, so that a folder
// others can write, or one reached through a way they could change, is refused (EPERM).
UniqueFd OpenPrivateFile(const std::string& path, int flags, mode_t mode = 0);

// Whether `name` in the private folder of `path` still names the file `fd` is open on.
bool PrivateFileStillAt(int fd, const std::string& path);

}  // namespace bramble
