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

// The longest mount point in `mountinfo` (the text of /proc/self/mountinfo) that contains the
// absolute, resolved `path`; "/" when no line fits. Mount points are unescaped ("\040" is a blank).
std::string MountPointIn(std::string_view mountinfo, std::string_view path);

}  // namespace bramble
