#pragma once
// The rights a file made from another one (a copy, an archive) takes over from its source while it
// still stands under its temporary name: never more than the source had, nor a more powerful
// owner, so that a copy or an archive made by a privileged process widens no one's access.

#include <sys/types.h>
#include <string_view>

#include "platform/fs/entry_reader.h"
#include "platform/fs/file_result.h"

namespace bramble {

// A copy is the file again; an archive holds its data and is never a program.
enum class MadeAs { kCopy, kArchive };

// Gives the new file `made` (a descriptor) the owner and group of `source` where the process may
// give files away, the source's user extended attributes and access ACL, and the source's mode.
// Set-user-ID and set-group-ID stay only where the owner or the group could be kept; an archive
// gets no execute, set-ID or sticky bits. Where the target cannot hold the ACL, the group bits are
// the owning group's rights in it, never its mask (which may stand for a named user's rights).
// An ACL the target folder handed down is dropped when the source has none. `mode` is the mode
// the file got.
FileResult GiveSourceAccess(const EntryReader& source, int made, MadeAs kind, mode_t& mode);

// The group bits left to a file whose access ACL (the raw system.posix_acl_access value) is lost:
// the owning group's entry within the mask. An ACL that cannot be read gives none.
mode_t AclGroupBits(std::string_view acl);

}  // namespace bramble
