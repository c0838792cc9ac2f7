#pragma once
// The "drive" of a folder: the mount that holds it, with its total and free space.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace bramble {

struct DiskSpace {
  std::string mount_point;
  std::int64_t total = 0;
  std::int64_t free = 0;  // what an ordinary user may still fill

  friend bool operator==(const DiskSpace&, const DiskSpace&) = default;
};

// The mount holding the folder `path` (links on the way are resolved) and its space; nothing when
// the folder cannot be resolved or its file system cannot be asked.
std::optional<DiskSpace> GetDiskSpace(const std::string& path);

// The text of /proc/self/mountinfo; empty when it cannot be read. Read it once and look several
// folders up in it.
std::string ReadMountInfo();

// The mount in `mountinfo` holding the folder `path`, or, while `path` does not exist, its nearest
// existing parent (links resolved). Empty for an empty or relative path, which names no drive
// without a current directory.
std::string MountPointOf(std::string_view mountinfo, const std::string& path);

// The bytes an ordinary user may still fill on the file system holding `path`; nothing when it
// cannot be asked.
std::optional<std::int64_t> GetFreeDiskSpace(const std::string& path);

// The longest mount point in `mountinfo` (the text of /proc/self/mountinfo) that contains the
// absolute, resolved `path`; "/" when no line fits. Mount points are unescaped ("\040" is a blank).
std::string MountPointIn(std::string_view mountinfo, std::string_view path);

}  // namespace bramble
