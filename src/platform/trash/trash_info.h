#pragma once
// The texts of the freedesktop.org Trash: the info file and the names in the trash.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/time/clock.h"

namespace bramble {

// A path as the Path key wants it: every byte outside A-Z a-z 0-9 and "/-_.~" as %XX.
std::string PercentEncodePath(std::string_view path);

// "[Trash Info]", Path= and DeletionDate=YYYY-MM-DDThh:mm:ss, one per line.
std::string TrashInfoText(std::string_view original_path, const LocalDateTime& deleted);

// The n-th candidate name for `name` in the trash: the name itself for 1, else "NAME.n". Cut at
// the end so that the name with ".trashinfo" still fits in one directory entry.
std::string TrashEntryName(std::string_view name, int n);

// One mount of /proc/self/mountinfo.
struct MountEntry {
  std::uint64_t id = 0;
  std::string mount_point;  // octal escapes resolved
};
std::vector<MountEntry> ParseMountInfo(std::string_view text);

}  // namespace bramble
