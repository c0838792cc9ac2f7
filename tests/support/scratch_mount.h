#pragma once
// A small tmpfs mounted on a test folder: a second file system (moves across file systems) and a
// full one (size limits); or a ramfs, a file system without extended attributes (no ACLs).
// Mounting needs root; tests skip with the reason when it is refused.

#include <sys/types.h>

#include <string>

namespace bramble::testing {

class ScratchMount {
 public:
  // Mounts a tmpfs of `size` (mount's syntax, e.g. "1m"; a ramfs has no limit) on `folder`,
  // creating the folder.
  ScratchMount(const std::string& folder, const std::string& size,
               const std::string& type = "tmpfs");
  ~ScratchMount();
  ScratchMount(const ScratchMount&) = delete;
  ScratchMount& operator=(const ScratchMount&) = delete;

  bool mounted() const { return mounted_; }
  // Why mounting failed; empty when mounted.
  const std::string& reason() const { return reason_; }

 private:
  std::string folder_;
  bool mounted_ = false;
  std::string reason_;
};

// Runs `body` in a forked child that first drops to the unprivileged user and group 65534 and
// returns the child's exit code (its body's result), or -1 when the child could not run or drop.
// Only root can do this: call `CanRunAsNobody` first.
bool CanRunAsNobody();
int RunAsNobody(int (*body)(void*), void* context);
// The same without waiting: the child's pid (or -1), for a process that runs beside the test
// until it is told to end. WaitForChild gives its exit code as RunAsNobody does.
pid_t StartAsNobody(int (*body)(void*), void* context);
int WaitForChild(pid_t child);

// While it lives, file access from the calling thread, and from threads it starts meanwhile, is
// checked as the unprivileged user: the file-system user id is per thread on Linux, and dropping it
// from root also drops root's file-system rights. No fork, so a program with threads (a job run)
// can use it without inheriting locks held by other threads. Root only (see CanRunAsNobody).
class ScopedUnprivilegedFileAccess {
 public:
  ScopedUnprivilegedFileAccess();
  ~ScopedUnprivilegedFileAccess();
  ScopedUnprivilegedFileAccess(const ScopedUnprivilegedFileAccess&) = delete;
  ScopedUnprivilegedFileAccess& operator=(const ScopedUnprivilegedFileAccess&) = delete;
};

}  // namespace bramble::testing
