#pragma once
// Copying and moving one entry between open folders. A symbolic link is copied or moved as a
// link, never what it points to; a folder is refused with EISDIR, a FIFO, socket or device with
// EINVAL. Whatever stands under the target name is always complete: data is written under a
// temporary name in the target folder and renamed into place.

#include <string>

#include "platform/fs/entry_ops.h"
#include "platform/fs/file_result.h"
#include "platform/fs/folder_handle.h"

namespace bramble {

// Copies `name` of `from` to `target` of `to`. The copy is written to a temporary file (mode 0600
// while it is written), given its source's rights as GiveSourceAccess gives them (owner where
// allowed, mode, user attributes, ACL) and its times, flushed, its size compared with the
// source's, and then renamed to `target`; the target folder is flushed.
// Without `replace` an existing target stays and the result is EEXIST. The source is read without
// making it young. On failure the temporary file is removed.
FileResult CopyEntry(const FolderHandle& from, const std::string& name, const FolderHandle& to,
                     const std::string& target, bool replace);

// Moves `name` of `from` to `target` of `to`: a rename where both are on one file system (no
// overwrite unless `replace`), else a copy as above, after which the source is removed only when
// it is still the very file that was copied with the size and last-write time it had then. The
// source is never lost: on any failure it stays, and a copy already in place is taken back only
// while the source file lives on (at its name, or moved away by its user); a source removed
// meanwhile, or being removed by another move of ours, leaves the copy in place.
// `known`, when given, is what the caller read of the source just before; else it is read here.
// A copy across file systems always reads it anew.
FileResult MoveEntry(const FolderHandle& from, const std::string& name, const FolderHandle& to,
                     const std::string& target, bool replace, const EntryInfo* known = nullptr);

}  // namespace bramble
