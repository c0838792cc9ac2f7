#pragma once
// The folder that receives a moved or copied file.

#include <optional>
#include <string>

#include "platform/fs/folder_handle.h"

namespace bramble {

// Opens the folder `folder_path` ("" for the root), creating what is missing. The part of the path
// the user chose (the destination, or the whole path when it lies outside it) is followed through
// links only where no other user could have placed them. Below the destination, and anywhere below
// the walked folder, every folder is entered without following a link: those folders mirror the
// work folder or lie in it, and a link planted there must not send a file elsewhere. Sets errno and
// gives nothing when it cannot be opened.
// Opens the folder `path` (absolute, no trailing "/", "" for the root), following links only where
// no other user could have placed them, and makes what is missing below the deepest folder that
// exists. Sets errno and gives nothing when it cannot be opened or made (EINVAL: not absolute).
std::optional<FolderHandle> OpenOrCreateFolder(const std::string& path);

std::optional<FolderHandle> OpenTargetFolder(const std::string& walked_folder,
                                             const std::string& destination,
                                             const std::string& folder_path);

}  // namespace bramble
