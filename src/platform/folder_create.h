#pragma once

#include <string>

namespace bramble {

// Creates the one folder `path`; its parent must exist. False when it cannot be made (errno says
// why), also when something already exists there.
bool CreateFolder(const std::string& path);

}  // namespace bramble
