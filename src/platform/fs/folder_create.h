#pragma once

#include <optional>
#include <string>

#include "platform/fs/file_result.h"
#include "platform/fs/folder_handle.h"

namespace bramble {

// Creates the one subfolder `name` of `parent`; EEXIST when anything already stands there.
FileResult CreateChildFolder(const FolderHandle& parent, const std::string& name);

// Opens the subfolder `name` of `parent`, creating it first when nothing stands there. A link at
// `name` is never followed (ELOOP or ENOTDIR), so a link planted there cannot lead elsewhere.
// Sets errno and gives nothing on failure.
std::optional<FolderHandle> OpenOrCreateChild(const FolderHandle& parent, const std::string& name);

}  // namespace bramble
