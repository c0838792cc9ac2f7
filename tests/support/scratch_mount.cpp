/*
 * Mounts a tmpfs or ramfs on a test folder and lazily unmounts it, and forks children that drop to
 * user and group 65534 before running a body; ScopedUnprivilegedFileAccess switches only the
 * file-system ids, then back to root.
 */
#include "support/scratch_mount.h"

#include <grp.h>
#include <sys/fsuid.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace bramble::testing {

ScratchMount::ScratchMount(const std::string& folder, const std::string& size,
                           const std::string& type)
    : folder_(folder) {
  ::mkdir(folder.c_str(), 0755);
  // For size "1m" a tmpfs gets "size=1m,mode=0755"; a ramfs takes no size, so it gets only
  // "mode=0755".
  const std::string options = (type == "ramfs" ? "" : "size=" + size + ",") + "mode=0755";
  if (::mount(type.c_str(), folder.c_str(), type.c_str(), 0, options.c_str()) == 0) {
    mounted_ = true;
  } else {
    reason_ = "cannot mount a " + type + " here: " + std::strerror(errno);
  }
}

ScratchMount::~ScratchMount() {
  if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
}

bool CanRunAsNobody() {
  return ::geteuid() == 0;
}

pid_t StartAsNobody(int (*body)(void*), void* context) {
  const pid_t child = ::fork();
  if (child != 0) return child;
  constexpr gid_t kNobody = 65534;
  // Supplementary groups are cleared and the gid is set while still root, because after setuid the
  // process can no longer change them.
  if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
    ::_exit(255);
  // A change of user makes the process undumpable, which hides /proc/self/fd from it.
  ::prctl(PR_SET_DUMPABLE, 1);
  ::_exit(body(context));
}

int WaitForChild(pid_t child) {
  if (child < 0) return -1;
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  const int code = WEXITSTATUS(status);
  // 255 is the exit code of a failed drop, so a body that returns 255 also reads as -1.
  return code == 255 ? -1 : code;
}

int RunAsNobody(int (*body)(void*), void* context) {
  return WaitForChild(StartAsNobody(body, context));
}

ScopedUnprivilegedFileAccess::ScopedUnprivilegedFileAccess() {
  constexpr uid_t kNobody = 65534;
  ::setfsgid(kNobody);
  ::setfsuid(kNobody);
}

ScopedUnprivilegedFileAccess::~ScopedUnprivilegedFileAccess() {
  ::setfsuid(0);
  ::setfsgid(0);
}

}  // namespace bramble::testing
