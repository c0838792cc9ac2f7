#pragma once
// Reading a file together with who could have changed it, so that a program running as root can
// decide whether a non-root user could have written what it just read.
//
// Whoever may change an entry on the way to a file may put another file in its place. So the
// ownership of a file takes in every folder from "/" down to it and every link followed on the way:
// - a folder or link owned by a user other than root makes a root-owned file that user's, and a
//   file of yet another user writable by others (two users could change it);
// - a folder writable by group or others makes the file writable by them, unless the folder is
//   sticky (as /tmp is): there others may add entries but rename or remove only their own, and
//   the entry below is judged by the same rules.
// So root trusts a file in /tmp/x/ when x and the file belong to root and neither is writable by
// group or others; and a file directly in /tmp when the file does.

#include <sys/types.h>
#include <string>

#include "platform/fs/unique_fd.h"

namespace bramble {

struct FileOwnership {
  uid_t owner = 0;
  bool writable_by_group_or_others = false;
  // The folder or link above the file that made `owner` or `writable_by_group_or_others` what it
  // is; empty when the file itself did.
  std::string decided_by;
};

enum class FileReadStatus { kRead, kMissing, kFailed };

// Reads the whole file and describes the very file read (fstat of the open descriptor, so a file
// swapped after the check cannot slip through) and the entries passed on the way to it by the
// rules above. The path is followed one entry at a time from "/" (a relative path from the
// working folder). kMissing when the path or a folder of it does not exist; kFailed (with the
// reason in `error`) when it exists but cannot be read or is no regular file.
FileReadStatus ReadFileWithOwnership(const std::string& path, std::string& content,
                                     FileOwnership& ownership, std::string* error = nullptr);

// The same without reading: the open descriptor of the very file described, for a file too big
// to be read at once (a job log).
FileReadStatus OpenFileWithOwnership(const std::string& path, UniqueFd& file,
                                     FileOwnership& ownership, std::string* error = nullptr);

// Why a file of this ownership is no trusted input for a process that trusts only `trusted`
// ("it is writable by group or others", "it is owned by user 1000, not by user 0"); empty when
// it is.
std::string OwnershipProblem(const FileOwnership& ownership, uid_t trusted);

uid_t EffectiveUserId();

}  // namespace bramble
