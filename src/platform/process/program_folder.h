#pragma once

#include <string>

namespace bramble {

// Folder of the running executable with a trailing "/", from /proc/self/exe; empty when unknown.
std::string ExecutableFolder();

}  // namespace bramble
