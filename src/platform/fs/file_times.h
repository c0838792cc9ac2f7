#pragma once
// The three time stamps of a directory entry. A symbolic link is an entry of its own: its times are
// read and set, never those of its target.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/fs/dos_time.h"
#include "platform/time/clock.h"

namespace bramble {

struct FileTimes {
  // Absent where the file system keeps no birth time.
  std::optional<SystemTime> creation;
  SystemTime last_access;
  SystemTime last_write;

  friend bool operator==(const FileTimes&, const FileTimes&) = default;
};

// False when the entry is missing. Works for folders. Times beyond what SystemTime can hold come
// back as its earliest or latest value.
bool GetFileTimes(const std::string& path, FileTimes& times);

// Sets last access and last write to the nanosecond the file system keeps. Linux cannot set a
// creation time, so `creation` is ignored. Works for folders. False when the times cannot be set.
bool SetFileTimes(const std::string& path, const FileTimes& times);

// A time stamp in local time, packed as by ToDosTime. kInvalidDosTime for a missing entry, a
// folder, a time outside 1980..2107 or, for creation, a file system without birth times.
std::int32_t GetCreationDosTime(const std::string& path);
std::int32_t GetLastAccessDosTime(const std::string& path);
std::int32_t GetLastWriteDosTime(const std::string& path);

}  // namespace bramble
