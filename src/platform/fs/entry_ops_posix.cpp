/*
 * Implements the entry operations on Linux with calls relative to each folder's descriptor,
 * checking names through RefuseName before any system call. Entry details come from statx, never
 * following a link. RenameEntry uses renameat2 and falls back to a hard link plus unlink when
 * no-replace is unsupported. DeleteEntryIfUnchanged builds on RenameEntry, ReadEntryInfo and
 * DeleteEntry by parking the entry under a temporary name before checking and removing it.
 * WriteEntryAtomically and the readers share the temporary-file, flush and no-access-time helpers.
 */
#include "platform/fs/entry_ops.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "platform/fs/entry_reader.h"
#include "platform/fs/file_utils.h"
#include "platform/fs/temp_entry.h"
#include "platform/fs/timespec.h"
#include "platform/fs/write_all.h"

namespace bramble {
namespace {

// Seconds outside kMinStampSeconds..kMaxStampSeconds become that bound with zero nanoseconds.
// Nanoseconds inside the range are capped at kNanosPerSecond - 1 so the value stays a valid
// fraction of a second.
SystemTime ToSystemTime(const struct statx_timestamp& stamp) {
  if (stamp.tv_sec > kMaxStampSeconds) return FromTimespec(kMaxStampSeconds, 0);
  if (stamp.tv_sec < kMinStampSeconds) return FromTimespec(kMinStampSeconds, 0);
  return FromTimespec(stamp.tv_sec, std::min<std::int64_t>(stamp.tv_nsec, kNanosPerSecond - 1));
}

// UTIME_OMIT in tv_nsec tells utimensat to leave that stamp as it is; tv_sec is then ignored.
struct timespec Omitted() {
  return {0, UTIME_OMIT};
}

// A FIFO, socket or device falls through to kOther, the kind the copy and move code refuse with
// EINVAL.
EntryKind KindOf(mode_t mode) {
  if (S_ISREG(mode)) return EntryKind::kFile;
  if (S_ISLNK(mode)) return EntryKind::kLink;
  if (S_ISDIR(mode)) return EntryKind::kFolder;
  return EntryKind::kOther;
}

FileResult RefuseName(const std::string& name) {
  return IsPlainEntryName(name) ? FileResult::Success() : FileResult::FromError(EINVAL);
}

// Reading must not make a file young: O_NOATIME where the caller owns the file, plain otherwise.
int OpenForReading(const FolderHandle& folder, const std::string& name) {
  // O_NONBLOCK keeps opening a FIFO from waiting for a writer, and O_NOFOLLOW makes a link fail
  // with ELOOP rather than open its target.
  constexpr int kFlags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  int fd = ::openat(folder.fd(), name.c_str(), kFlags | O_NOATIME);
  // O_NOATIME is refused with EPERM unless the caller owns the file or is privileged, so only that
  // error retries without it.
  if (fd < 0 && errno == EPERM) fd = ::openat(folder.fd(), name.c_str(), kFlags);
  return fd;
}

// Loops because read may return fewer bytes than asked; stops at end of file, and the string is
// shrunk to what was read.
bool ReadUpTo(int fd, std::size_t max_bytes, std::string& bytes) {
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

FileResult StatxInfo(int folder_fd, const char* name, int flags, EntryInfo& info) {
  struct statx entry {};
  // STATX_BTIME is only a request: the file system may not report a creation time, hence the mask
  // check below.
  const unsigned mask = STATX_BASIC_STATS | STATX_BTIME;
  // AT_NO_AUTOMOUNT keeps looking at an automount point from mounting it.
  if (::statx(folder_fd, name, flags | AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, mask, &entry) != 0)
    return FileResult::FromError(errno);
  info.kind = KindOf(entry.stx_mode);
  info.size = entry.stx_size;
  // 07777 keeps the permission bits plus setuid, setgid and sticky, dropping the file type.
  info.mode = entry.stx_mode & 07777;
  info.links = entry.stx_nlink;
  info.owner = entry.stx_uid;
  info.group = entry.stx_gid;
  // makedev joins statx's separate major and minor numbers so the device compares equal to a stat
  // st_dev, as the copy code relies on.
  info.device = makedev(entry.stx_dev_major, entry.stx_dev_minor);
  info.inode = entry.stx_ino;
  info.times.creation.reset();
  if (entry.stx_mask & STATX_BTIME) info.times.creation = ToSystemTime(entry.stx_btime);
  info.times.last_access = ToSystemTime(entry.stx_atime);
  info.times.last_write = ToSystemTime(entry.stx_mtime);
  return FileResult::Success();
}

}  // namespace

bool IsPlainEntryName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos;
}

FileResult ReadEntryInfo(const FolderHandle& folder, const std::string& name, EntryInfo& info) {
  if (auto refused = RefuseName(name); !refused.ok()) return refused;
  return StatxInfo(folder.fd(), name.c_str(), 0, info);
}

FileResult ReadFolderInfo(const FolderHandle& folder, EntryInfo& info) {
  // AT_EMPTY_PATH with an empty name makes statx describe the folder descriptor itself.
  return StatxInfo(folder.fd(), "", AT_EMPTY_PATH, info);
}

bool EntryExists(const FolderHandle& folder, const std::string& name) {
  struct stat entry {};
  if (::fstatat(folder.fd(), name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0) return true;
  // ENOTDIR also means nothing is there; any other error, such as EACCES, reports the name as
  // taken.
  return errno != ENOENT && errno != ENOTDIR;
}

bool IsSameEntry(const FolderHandle& folder_a, const std::string& name_a,
                 const FolderHandle& folder_b, const std::string& name_b) {
  // Names are compared as strings, so two hard links of one file in one folder are not the same
  // entry here.
  return name_a == name_b && folder_a.SameFolder(folder_b);
}

std::string EntryPath(const FolderHandle& folder, const std::string& name) {
  return "/proc/self/fd/" + std::to_string(folder.fd()) + "/" + name;
}

std::string FolderPath(const FolderHandle& folder) {
  const std::string link = "/proc/self/fd/" + std::to_string(folder.fd());
  std::string path(4096, '\0');
  const ssize_t length = ::readlink(link.c_str(), path.data(), path.size());
  // readlink does not add a terminator, so a length that fills the buffer may be cut short and
  // yields empty, as does any target that is not an absolute path.
  if (length <= 0 || static_cast<std::size_t>(length) >= path.size() || path[0] != '/') return {};
  path.resize(static_cast<std::size_t>(length));
  return path;
}

FileResult DeleteEntry(const FolderHandle& folder, const std::string& name, bool clear_read_only,
                       const EntryInfo* known) {
  EntryInfo info;
  if (known) {
    if (auto refused = RefuseName(name); !refused.ok()) return refused;
    info = *known;
  } else if (auto read = ReadEntryInfo(folder, name, info); !read.ok()) {
    return read;
  }
  if (info.kind == EntryKind::kFolder) return FileResult::FromError(EISDIR);
  // The read-only rule covers regular files only; a link is removed whatever its mode bits show.
  if (info.kind == EntryKind::kFile && !(info.mode & S_IWUSR)) {
    if (!clear_read_only) return FileResult::FromError(EACCES);
    if (!ClearReadOnly(EntryPath(folder, name))) return FileResult::FromError(EACCES);
  }
  if (::unlinkat(folder.fd(), name.c_str(), 0) != 0) return FileResult::FromError(errno);
  return FileResult::Success();
}

FileResult DeleteEntryIfUnchanged(const FolderHandle& folder, const std::string& name,
                                  const EntryInfo& expected, bool clear_read_only) {
  if (auto refused = RefuseName(name); !refused.ok()) return refused;
  std::string held;
  // Seeded with EEXIST so the loop runs at least once and retries only while a temporary name is
  // already taken, at most 100 times.
  FileResult result = FileResult::FromError(EEXIST);
  for (int attempt = 0; attempt < 100 && result.error == EEXIST; ++attempt) {
    held = NewTempEntryName();
    result = RenameEntry(folder, name, folder, held, false);
  }
  if (!result.ok()) return result;
  EntryInfo now;
  result = ReadEntryInfo(folder, held, now);
  // The parked entry must match the expected inode, size and last write time; any difference
  // counts as a change.
  if (result.ok() && (!now.SameInode(expected) || now.size != expected.size ||
                      now.times.last_write != expected.times.last_write))
    result = ChangedWhileRead();
  // Passing `now` spares DeleteEntry a second look at the entry it has just read.
  if (result.ok()) result = DeleteEntry(folder, held, clear_read_only, &now);
  // Giving the name back never overwrites: if something took the name meanwhile, this rename fails
  // and the entry stays under the temporary name. The earlier error is still the one returned.
  if (!result.ok()) RenameEntry(folder, held, folder, name, false);
  return result;
}

FileResult RenameEntry(const FolderHandle& from, const std::string& name, const FolderHandle& to,
                       const std::string& target, bool replace) {
  if (auto refused = RefuseName(name); !refused.ok()) return refused;
  if (auto refused = RefuseName(target); !refused.ok()) return refused;
  const unsigned flags = replace ? 0 : RENAME_NOREPLACE;
  if (::renameat2(from.fd(), name.c_str(), to.fd(), target.c_str(), flags) == 0)
    return FileResult::Success();
  // EINVAL without `replace` is taken as a file system lacking RENAME_NOREPLACE; with `replace` no
  // flag was passed, so EINVAL is a real error.
  if (errno != EINVAL || replace) return FileResult::FromError(errno);
  // A file system without RENAME_NOREPLACE: a hard link fails on an existing name just as well.
  if (::linkat(from.fd(), name.c_str(), to.fd(), target.c_str(), 0) != 0)
    return FileResult::FromError(errno);
  // If the old name cannot go, the new link is removed so the entry does not end up with two
  // names; errno is saved first because that unlinkat would overwrite it.
  if (::unlinkat(from.fd(), name.c_str(), 0) != 0) {
    const int error = errno;
    ::unlinkat(to.fd(), target.c_str(), 0);
    return FileResult::FromError(error);
  }
  return FileResult::Success();
}

FileResult SetEntryTimes(const FolderHandle& folder, const std::string& name,
                         const FileTimes& times) {
  return SetEntryStamps(folder, name, times.last_access, times.last_write);
}

FileResult SetEntryStamps(const FolderHandle& folder, const std::string& name,
                          std::optional<SystemTime> last_access,
                          std::optional<SystemTime> last_write) {
  if (auto refused = RefuseName(name); !refused.ok()) return refused;
  const struct timespec stamps[2] = {last_access ? ToTimespec(*last_access) : Omitted(),
                                     last_write ? ToTimespec(*last_write) : Omitted()};
  // AT_SYMLINK_NOFOLLOW sets a link's own times rather than its target's.
  if (::utimensat(folder.fd(), name.c_str(), stamps, AT_SYMLINK_NOFOLLOW) != 0)
    return FileResult::FromError(errno);
  return FileResult::Success();
}

FileResult SetEntryMode(const FolderHandle& folder, const std::string& name, mode_t mode) {
  if (auto refused = RefuseName(name); !refused.ok()) return refused;
  // Through an O_PATH descriptor: fchmodat cannot refuse to follow a link on Linux.
  const int fd = ::openat(folder.fd(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return FileResult::FromError(errno);
  struct stat entry {};
  int error = ::fstat(fd, &entry) == 0 ? 0 : errno;
  if (error == 0 && !S_ISLNK(entry.st_mode)) {
    // chmod on the /proc path of the O_PATH descriptor changes the inode already opened, so a link
    // swapped in after the check cannot redirect it.
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (::chmod(self.c_str(), mode & 07777) != 0) error = errno;
  }
  ::close(fd);
  return error == 0 ? FileResult::Success() : FileResult::FromError(error);
}

FileResult RemoveEmptyFolder(const FolderHandle& folder, const std::string& name) {
  if (auto refused = RefuseName(name); !refused.ok()) return refused;
  if (::unlinkat(folder.fd(), name.c_str(), AT_REMOVEDIR) != 0) return FileResult::FromError(errno);
  return FileResult::Success();
}

std::optional<FileHead> ReadFileHead(const FolderHandle& folder, const std::string& name,
                                     std::size_t max_bytes) {
  const int fd = OpenForReading(folder, name);
  if (fd < 0) return std::nullopt;
  std::optional<FileHead> head;
  struct stat entry {};
  // The type is checked on the open descriptor, so the entry read is the one checked. `size` is
  // the size at fstat and may differ from the bytes read.
  if (::fstat(fd, &entry) == 0 && S_ISREG(entry.st_mode)) {
    FileHead read;
    read.size = entry.st_size;
    if (ReadUpTo(fd, max_bytes, read.bytes)) head = std::move(read);
  }
  ::close(fd);
  return head;
}

FileResult ReadSmallEntry(const FolderHandle& folder, const std::string& name, std::size_t max_size,
                          std::string& content) {
  if (auto refused = RefuseName(name); !refused.ok()) return refused;
  const int fd = OpenForReading(folder, name);
  // ELOOP here comes from O_NOFOLLOW meeting a link, reported as EINVAL like any entry that is not
  // a regular file.
  if (fd < 0) return FileResult::FromError(errno == ELOOP ? EINVAL : errno);
  struct stat entry {};
  int error = 0;
  if (::fstat(fd, &entry) != 0) {
    error = errno;
  } else if (!S_ISREG(entry.st_mode)) {
    error = EINVAL;
  }
  content.clear();
  char buffer[16384];
  while (error == 0) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error = errno;
    } else if (got == 0) {
      break;
    } else if (content.size() + static_cast<std::size_t>(got) > max_size) {
      error = EFBIG;
    } else {
      content.append(buffer, static_cast<std::size_t>(got));
    }
  }
  ::close(fd);
  // Partial content is dropped on any error, so the caller sees either the whole file or nothing.
  if (error != 0) content.clear();
  return error == 0 ? FileResult::Success() : FileResult::FromError(error);
}

FileResult WriteEntryAtomically(const FolderHandle& folder, const std::string& name,
                                std::string_view content, mode_t mode, bool replace) {
  if (auto refused = RefuseName(name); !refused.ok()) return refused;
  std::string temp;
  const int fd = CreateTempFile(folder, mode, temp);
  if (fd < 0) return FileResult::FromError(errno);
  int error = 0;
  // fchmod sets `mode` on the file itself, whatever the creation left; short-circuiting keeps
  // errno from the first call that failed.
  if (!WriteAll(fd, content) || ::fchmod(fd, mode) != 0 || ::fsync(fd) != 0) error = errno;
  if (!CloseChecked(fd) && error == 0) error = errno;
  if (error == 0) {
    auto renamed = RenameEntry(folder, temp, folder, name, replace);
    if (renamed.ok()) {
      SyncFolder(folder);
      return renamed;
    }
    error = renamed.error;
  }
  ::unlinkat(folder.fd(), temp.c_str(), 0);
  return FileResult::FromError(error);
}

PathPresence FilePresenceAtPath(const std::string& path) {
  struct stat entry {};
  if (::lstat(path.c_str(), &entry) == 0)
    return S_ISDIR(entry.st_mode) ? PathPresence::kMissing : PathPresence::kPresent;
  if (errno == ENOENT || errno == ENOTDIR) return PathPresence::kMissing;
  return PathPresence::kUnknown;
}

}  // namespace bramble
