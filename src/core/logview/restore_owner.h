#pragma once
// Whose a restored file may become, and where. A stored copy keeps the owner its file had when
// the job moved or packed it, so that owner is what the row's file "had"; a restore run as root
// then puts back only what that owner could have put there itself: into a folder of theirs or of
// root, and over no file of anybody else.

#include "core/logview/row_path.h"
#include "platform/fs/entry_ops.h"
#include "platform/fs/file_result.h"

namespace bramble {

// Success when the file owned as `stored` may go to `target`; EPERM with the reason otherwise.
FileResult CheckRestoreOwner(const TRowPath& target, const EntryInfo& stored);

}  // namespace bramble
