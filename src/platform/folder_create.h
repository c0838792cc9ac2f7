#pragma once

#include <optional>
#include <string>

#include "platform/folder_handle.h"

namespace bramble {

// Creates the one folder `path`; its parent must exist. False when it cannot be made (errno says
// why), also when something already exists there.
bool CreateFolder(const std::string& path);

// Opens the subfolder `name` of `parent`, creating it first when nothing stands there. A link at
// `name` is never followed (ELOOP or ENOTDIR), so a link planted there cannot lead elsewhere.
// Sets errno and gives nothing on failure.
std::optional<FolderHandle> OpenOrCreateChild(const FolderHandle& parent, const std::string& name);

}  // namespace bramble
