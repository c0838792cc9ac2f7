#pragma once
// What the walk learns about one entry of an open folder, read without following a link at the
// entry: a link is an entry of its own, with its own kind, size and times.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/clock.h"
#include "platform/folder_handle.h"

namespace bramble {

enum class EntryKind {
  kFile,    // a regular file
  kFolder,  // a real folder, never a link to one
  kLink,    // a symbolic link, whatever it points to
  kOther,   // FIFO, socket, device: never acted on
};

// A time stamp exactly as the file system keeps it.
struct EntryTime {
  std::int64_t seconds = 0;
  std::uint32_t nanoseconds = 0;

  friend bool operator==(const EntryTime&, const EntryTime&) = default;
};

struct EntryStatus {
  EntryKind kind = EntryKind::kOther;
  std::int64_t size = 0;
  std::optional<EntryTime> creation;  // absent where the file system keeps no birth time
  EntryTime last_access;
  EntryTime last_write;
};

// The entry `name` of `folder`; nothing when it is missing or cannot be examined (errno says why).
std::optional<EntryStatus> ReadEntryStatus(const FolderHandle& folder, const std::string& name);

// The stamp as a moment; nothing when it lies outside what SystemTime can hold.
std::optional<SystemTime> ToSystemTime(const EntryTime& stamp);

}  // namespace bramble
