#pragma once
// Reading a file together with who owns it, so that a program running as root can decide whether
// a non-root user could have changed what it just read.

#include <sys/types.h>
#include <string>

namespace bramble {

struct FileOwnership {
  uid_t owner = 0;
  bool writable_by_group_or_others = false;
};

enum class FileReadStatus { kRead, kMissing, kFailed };

// Reads the whole file and describes the very file read (fstat of the open descriptor, so a file
// swapped after the check cannot slip through). kMissing when the path or a folder of it does not
// exist; kFailed (with the reason in `error`) when it exists but cannot be read.
FileReadStatus ReadFileWithOwnership(const std::string& path, std::string& content,
                                     FileOwnership& ownership, std::string* error = nullptr);

uid_t EffectiveUserId();

}  // namespace bramble
