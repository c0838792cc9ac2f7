#pragma once
// Where the programs find their read-only data files: the chime and the folder icons.

#include <string>

namespace bramble {

// The folder an installed build put the data files in, ending in "/"; for a build that runs from
// its own folder, where the data files sit beside the other files, `program_folder`.
std::string DataFolder(const std::string& program_folder);

}  // namespace bramble
