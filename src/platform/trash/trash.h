#pragma once
// The recycle bin: the freedesktop.org Trash of the user this process runs as, so that a file
// sent there can be listed and restored by the desktop's own tools.

#include <string>

#include "platform/fs/file_result.h"
#include "platform/fs/folder_handle.h"

namespace bramble {

struct TrashedEntry {
  std::string trash_folder;  // the trash that took it (holding info/ and files/)
  std::string name;          // its name in files/; the info file is info/NAME.trashinfo
};

// The home trash: $XDG_DATA_HOME/Trash, else $HOME/.local/share/Trash, else below the home folder
// of the user database. Relative values of the variables are ignored, as the standard says.
std::string HomeTrashFolder();

// Moves the file or link `name` of `folder` into the trash: the home trash when the entry is on
// the home trash's file system, else $topdir/.Trash/$uid of the entry's mount (only when .Trash is
// a real, sticky folder), else $topdir/.Trash-$uid (created 0700, owned by this user). The info
// file (Path percent-encoded, DeletionDate in local time from the clock) is created first,
// exclusively, under a name not used yet (NAME, NAME.2, NAME.3 ...); then the entry is renamed,
// never copied, into files/. When the rename fails the info file goes again and the failure is
// returned: nothing is ever deleted instead. info/ and files/ must be real folders, not links.
// Folders and special files are refused.
FileResult MoveToTrash(const FolderHandle& folder, const std::string& name,
                       TrashedEntry* trashed = nullptr);

}  // namespace bramble
