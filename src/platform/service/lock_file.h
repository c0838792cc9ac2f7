#pragma once
// Locks on a file that live exactly as long as the open file that holds them, so that a process
// that dies, however it dies, lets go of them. The lock proper is on the file's first byte;
// further bytes can carry more locks of the same holder (see service_running_mark.h).
//
// They are open-file-description locks (fcntl F_OFD_*), not flock: they end the same way, but
// another process can test one without taking it. With flock a status check has to take the lock
// for a moment, and a service announcing itself in that moment would wrongly find itself a second
// instance. Two opens of one lock file conflict even inside one process.
//
// A lock file is only ever opened in a folder no other user can write (private_file.h), and only
// a regular file of this process's user: a lock another user could open is one they could hold.

#include <sys/types.h>

#include <string>

#include "platform/fs/unique_fd.h"

namespace bramble {

// Opens the existing lock file at `path` for testing (read-only is enough); an invalid descriptor
// with errno set when there is none, it is no regular file of ours or its folder is not private.
UniqueFd OpenLockFileToTest(const std::string& path);

// Opens the lock file at `path` for writing, creating it with `mode` when missing, takes its lock
// (on byte 0) and makes sure the file still stands at `path` (a file removed meanwhile holds a lock
// nobody looks at). An invalid descriptor on failure: errno EWOULDBLOCK when another open file
// holds the lock, ELOOP / EINVAL when a link or something other than a regular file stands there,
// EPERM when the file or its folder is not this user's alone.
UniqueFd TakeLockFile(const std::string& path, mode_t mode);

// Locks one more byte of the file `fd` holds the lock of; false with errno set on failure.
bool LockByte(int fd, off_t byte);

// Whether an open file other than `fd` holds a lock on `byte` of the file `fd` is open on.
bool LockedElsewhere(int fd, off_t byte = 0);

// Whether `path` still names the file `fd` is open on.
bool StillAtPath(int fd, const std::string& path);

}  // namespace bramble
