/*
 * Picks a folder on a different file system: a tmpfs mounted under the temp folder, else a TempDir
 * under /dev/shm; otherwise path stays empty and reason collects both failures.
 */
#include "support/other_file_system.h"

#include <sys/stat.h>

#include "support/file_checks.h"
#include "support/scoped_variable.h"

namespace bramble::testing {

OtherFileSystem::OtherFileSystem(const TempDir& temp) {
  mount_ = std::make_unique<ScratchMount>(temp / "other", "256m");
  if (mount_->mounted()) {
    path_ = temp / "other";
    return;
  }
  reason_ = mount_->reason();
  mount_.reset();
  struct stat shm {};
  if (::stat("/dev/shm", &shm) != 0 || shm.st_dev == LStat(temp.path()).st_dev) {
    reason_ += "; /dev/shm is missing or on the same file system";
    return;
  }
  // TMPDIR is changed only while the TempDir picks its base.
  const ScopedVariable in_shm("TMPDIR", "/dev/shm");
  shm_ = std::make_unique<TempDir>();
  path_ = shm_->path();
}

}  // namespace bramble::testing
