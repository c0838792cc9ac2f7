#pragma once
// One folder of the empty-folder ignore list, made again before a run when it is missing.

#include <string>

#include "platform/fs/folder_handle.h"

namespace bramble {

enum class TRecreateResult { kExists, kCreated, kFailed };

// Makes the single folder `entry` (its parent must exist). A relative entry lies in the work
// folder and is reached through it without following a link or leaving it by ".."; an absolute
// one is reached through links only where no other user could have placed them. An entry holding
// mask characters names no one folder and is never made.
TRecreateResult RecreateFolder(const FolderHandle& work_folder, const std::string& entry);

}  // namespace bramble
