/*
 * Makes temporary entries: a random hidden name, then an exclusive create in the given folder that
 * never follows a link and closes on exec; also a folder flush and a close that reports errors.
 */
#include "platform/temp_entry.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <random>

namespace bramble {

std::string NewTempEntryName() {
  std::random_device entropy;
  char name[40];
  std::snprintf(name, sizeof name, ".bramble-%08x%08x.tmp", entropy(), entropy());
  return name;
}

int CreateTempFile(const FolderHandle& folder, mode_t mode, std::string& name) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = NewTempEntryName();
    const int fd = ::openat(folder.fd(), name.c_str(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    // Only a name clash tries again; after 100 clashes -1 is returned with errno still EEXIST.
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

void SyncFolder(const FolderHandle& folder) {
  ::fsync(folder.fd());
}

bool CloseChecked(int fd) {
  // Linux releases the descriptor even when close fails; retrying could close another one.
  return ::close(fd) == 0 || errno == EINTR;
}

}  // namespace bramble
