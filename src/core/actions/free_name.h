#pragma once
// The free-name rule of copies, moves and archives when existing targets are not rewritten.

#include <string>
#include <string_view>

#include "platform/fs/file_result.h"
#include "platform/fs/folder_handle.h"

namespace bramble {

struct TFreeName {
  FileResult status;  // a failure only when no free name could be found
  std::string name;   // the target name to use, without the archive extension
  bool same_file = false;
};

// The name in `target_folder` for `target_name`: kept when nothing stands at it (plus
// `archive_extension`, empty when not packing); kept with `same_file` when what stands there has
// the source's size and content; else the first of NAME_1.EXT, NAME_2.EXT ... (before the
// extension; a leading dot belongs to the name) at which nothing stands. A target that cannot be
// compared counts as another file.
TFreeName FindFreeName(const FolderHandle& source_folder, const std::string& source_name,
                       const FolderHandle& target_folder, const std::string& target_name,
                       std::string_view archive_extension);

// "NAME.EXT" with "_N" put in front of the extension.
std::string NumberedName(std::string_view name, int number);

}  // namespace bramble
