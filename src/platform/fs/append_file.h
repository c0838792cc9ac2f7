#pragma once

#include <string>
#include <string_view>

namespace bramble {

// Appends `bytes` to the end of `path`, creating the file (mode 0644 before the umask) when it is
// missing; an empty `bytes` only makes sure that the file exists. The bytes go in one write call
// (unless the system cuts it short), so other processes appending to the same file do not cut
// into the block. False when the file cannot be opened (a link or anything else that is no
// regular file is refused without waiting) or a write fails; what was written stays.
bool AppendToFile(const std::string& path, std::string_view bytes);

}  // namespace bramble
