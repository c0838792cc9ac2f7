#pragma once
// Reading a file whose absence is a normal case, told apart from a file that is there but broken.

#include <optional>
#include <string>

namespace bramble {

// The whole content of the file at `path`, or nothing when no file exists there. Something that
// exists but cannot be read as a file (a folder, a missing read right, an I/O error) throws
// std::system_error naming the path.
std::optional<std::string> ReadFileIfExists(const std::string& path);

}  // namespace bramble
