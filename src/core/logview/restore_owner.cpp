/*
 * Checks that a restore may place a file of the stored owner at the target: the target folder must
 * belong to root or to that owner, and any existing entry there to that owner.
 */
#include "core/logview/restore_owner.h"

#include <sys/stat.h>

#include <cerrno>

namespace bramble {

FileResult CheckRestoreOwner(const TRowPath& target, const EntryInfo& stored) {
  struct stat folder {};
  if (::fstat(target.folder.fd(), &folder) != 0) return FileResult::FromError(errno);
  if (folder.st_uid != 0 && folder.st_uid != stored.owner)
    return FileResult::Failure(EPERM, "The folder of the former path belongs to another user");
  EntryInfo existing;
  if (ReadEntryInfo(target.folder, target.name, existing).ok() && existing.owner != stored.owner)
    return FileResult::Failure(EPERM, "The file at the former path belongs to another user");
  return FileResult::Success();
}

}  // namespace bramble
