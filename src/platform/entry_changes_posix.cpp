/*
 * Carries out reads and changes on one entry through the *at system calls, relative to an open
 * folder's descriptor and without following a link at the entry. ReadFileHead opens through
 * OpenForReading, checks the opened descriptor with fstat and only then reads through ReadUpTo.
 * The type check and the read therefore refer to the same file.
 */
#include "platform/entry_changes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace bramble {
namespace {

struct timespec ToTimespec(const EntryTime& stamp) {
  return {static_cast<time_t>(stamp.seconds), static_cast<long>(stamp.nanoseconds)};
}

// Reading must not make a file young: O_NOATIME where the caller owns the file, plain otherwise.
int OpenForReading(const FolderHandle& folder, const std::string& name) {
  constexpr int kFlags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  int fd = ::openat(folder.fd(), name.c_str(), kFlags | O_NOATIME);
  // O_NOATIME fails with EPERM when the caller does not own the file, so the open is retried
  // without that flag.
  if (fd < 0 && errno == EPERM) fd = ::openat(folder.fd(), name.c_str(), kFlags);
  return fd;
}

bool ReadUpTo(int fd, std::size_t max_bytes, std::string& bytes) {
  // The buffer is sized to max_bytes first and trimmed afterwards to what was read. For example,
  // max_bytes 4096 on a 100-byte file ends with 100 bytes after the zero-length read.
  bytes.resize(max_bytes);
  std::size_t done = 0;
  while (done < max_bytes) {
    const ssize_t got = ::read(fd, bytes.data() + done, max_bytes - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  bytes.resize(done);
  return true;
}

}  // namespace

bool SetEntryTimes(const FolderHandle& folder, const std::string& name, const EntryTime& access,
                   const EntryTime& write) {
  const struct timespec stamps[2] = {ToTimespec(access), ToTimespec(write)};
  return ::utimensat(folder.fd(), name.c_str(), stamps, AT_SYMLINK_NOFOLLOW) == 0;
}

bool RemoveEmptyFolder(const FolderHandle& folder, const std::string& name) {
  return ::unlinkat(folder.fd(), name.c_str(), AT_REMOVEDIR) == 0;
}

std::optional<FileHead> ReadFileHead(const FolderHandle& folder, const std::string& name,
                                     std::size_t max_bytes) {
  const int fd = OpenForReading(folder, name);
  if (fd < 0) return std::nullopt;
  std::optional<FileHead> head;
  struct stat entry {};
  if (::fstat(fd, &entry) == 0 && S_ISREG(entry.st_mode)) {
    FileHead read;
    read.size = entry.st_size;
    if (ReadUpTo(fd, max_bytes, read.bytes)) head = std::move(read);
  }
  ::close(fd);
  return head;
}

}  // namespace bramble
