#include "platform/fs/entry_copy.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdint>
#include <vector>

#include "platform/fs/entry_ops.h"
#include "platform/fs/entry_reader.h"
#include "platform/fs/source_access.h"
#include "platform/fs/temp_entry.h"
#include "platform/fs/timespec.h"
#include "platform/fs/write_all.h"

namespace bramble {
namespace {

FileResult RefuseKind(const EntryInfo& info) {
  if (info.kind == EntryKind::kFolder) return FileResult::FromError(EISDIR);
  if (info.kind == EntryKind::kOther)
    return FileResult::Failure(EINVAL, "Not a regular file or a symbolic link");
  return FileResult::Success();
}

FileResult SameFileRefused() {
  return FileResult::Failure(EINVAL, "Source and target are the same file");
}

bool RangeCopyUnsupported(int error) {
  return error == EXDEV || error == EINVAL || error == ENOSYS || error == EOPNOTSUPP ||
         error == EBADF || error == EPERM;
}

// copy_file_range first (it lets the file system share or offload the data); read/write where
// the file systems cannot do it. Appends at the descriptor's position; false with errno.
bool CopyData(const EntryReader& source, int out, std::uint64_t& copied) {
  copied = 0;
  bool by_range = true;
  std::vector<char> buffer;
  for (;;) {
    if (by_range) {
      loff_t offset = static_cast<loff_t>(copied);
      const ssize_t moved = ::copy_file_range(source.fd(), &offset, out, nullptr, 1 << 30, 0);
      if (moved > 0) {
        copied += static_cast<std::uint64_t>(moved);
        continue;
      }
      if (moved < 0 && errno == EINTR) continue;
      if (moved < 0 && !RangeCopyUnsupported(errno)) return false;
      // An early 0 is not trusted: the plain read finds the real end.
      if (moved == 0 && copied >= source.Opened().size) return true;
      by_range = false;
      buffer.resize(1 << 20);
    }
    const std::int64_t got = source.ReadAt(buffer.data(), buffer.size(), copied);
    if (got < 0) return false;
    if (got == 0) return true;
    if (!WriteAll(out, std::string_view(buffer.data(), static_cast<std::size_t>(got))))
      return false;
    copied += static_cast<std::uint64_t>(got);
  }
}

// Everything the copy gets before it may appear under its name.
FileResult FillCopy(const EntryReader& source, int out) {
  std::uint64_t copied = 0;
  if (!CopyData(source, out, copied)) return FileResult::FromError(errno);
  const EntryInfo& from = source.Opened();
  mode_t mode = 0;
  if (auto given = GiveSourceAccess(source, out, MadeAs::kCopy, mode); !given.ok()) return given;
  const struct timespec stamps[2] = {ToTimespec(from.times.last_access),
                                     ToTimespec(from.times.last_write)};
  if (::futimens(out, stamps) != 0 || ::fsync(out) != 0) return FileResult::FromError(errno);
  struct stat written {};
  if (::fstat(out, &written) != 0) return FileResult::FromError(errno);
  if (copied != from.size || static_cast<std::uint64_t>(written.st_size) != from.size)
    return ChangedWhileRead();
  return source.CheckUnchanged();
}

// Writes the copy under a temporary name and renames it to `target`; `placed` is the copy's
// identity, so that it can be taken back later without touching anything else.
FileResult PlaceFileCopy(const EntryReader& source, const FolderHandle& to,
                         const std::string& target, bool replace, EntryInfo& placed) {
  std::string temp;
  const int out = CreateTempFile(to, 0600, temp);
  if (out < 0) return FileResult::FromError(errno);
  FileResult result = FillCopy(source, out);
  struct stat written {};
  if (result.ok() && ::fstat(out, &written) == 0) {
    placed.device = written.st_dev;
    placed.inode = written.st_ino;
  }
  if (!CloseChecked(out) && result.ok()) result = FileResult::FromError(errno);
  if (result.ok()) result = RenameEntry(to, temp, to, target, replace);
  if (!result.ok()) {
    ::unlinkat(to.fd(), temp.c_str(), 0);
    return result;
  }
  SyncFolder(to);
  return result;
}

FileResult ReadLinkText(const FolderHandle& folder, const std::string& name, std::string& text) {
  for (std::size_t size = 256;; size *= 2) {
    text.resize(size);
    const ssize_t length = ::readlinkat(folder.fd(), name.c_str(), text.data(), size);
    if (length < 0) return FileResult::FromError(errno);
    if (static_cast<std::size_t>(length) < size) {
      text.resize(static_cast<std::size_t>(length));
      return FileResult::Success();
    }
  }
}

FileResult PlaceLinkCopy(const FolderHandle& from, const std::string& name, const EntryInfo& info,
                         const FolderHandle& to, const std::string& target, bool replace,
                         EntryInfo& placed) {
  std::string text;
  if (auto read = ReadLinkText(from, name, text); !read.ok()) return read;
  std::string temp;
  int made = -1;
  for (int attempt = 0; attempt < 100 && made != 0; ++attempt) {
    temp = NewTempEntryName();
    made = ::symlinkat(text.c_str(), to.fd(), temp.c_str());
    if (made != 0 && errno != EEXIST) return FileResult::FromError(errno);
  }
  if (made != 0) return FileResult::FromError(EEXIST);
  if (::fchownat(to.fd(), temp.c_str(), info.owner, info.group, AT_SYMLINK_NOFOLLOW) != 0) {
    // kept by a privileged process only, as for files
  }
  FileResult result = SetEntryTimes(to, temp, info.times);
  if (result.ok()) result = ReadEntryInfo(to, temp, placed);
  if (result.ok()) result = RenameEntry(to, temp, to, target, replace);
  if (!result.ok()) {
    ::unlinkat(to.fd(), temp.c_str(), 0);
    return result;
  }
  SyncFolder(to);
  return result;
}

void TakeBackCopy(const FolderHandle& to, const std::string& target, const EntryInfo& placed) {
  EntryInfo now;
  if (ReadEntryInfo(to, target, now).ok() && now.SameInode(placed))
    ::unlinkat(to.fd(), target.c_str(), 0);
}

FileResult SourceTakenMeanwhile() {
  return FileResult::Failure(
      ENOENT, "The file was moved or removed by someone else while it was copied; "
              "its copy stays at the target");
}

// Whether the copied file is held under one of the temporary names a move of ours gives a source
// right before it removes it: another run is taking that very file away this moment.
bool HeldByAnotherMove(const FolderHandle& from, const EntryInfo& copied) {
  const int listing_fd = ::openat(from.fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing_fd < 0) return true;  // cannot tell: the copy stays
  DIR* listing = ::fdopendir(listing_fd);
  if (listing == nullptr) {
    ::close(listing_fd);
    return true;
  }
  bool held = false;
  while (const dirent* entry = ::readdir(listing)) {
    if (!IsTempEntryName(entry->d_name)) continue;
    EntryInfo info;
    if (ReadEntryInfo(from, entry->d_name, info).ok() && info.SameInode(copied)) {
      held = true;
      break;
    }
  }
  ::closedir(listing);
  return held;
}

// Whether the copy may go again after the source could not be removed. It may where the source
// file lives on: still at its name (changed, or not to be removed), or moved elsewhere by its
// user, so that a move that did not happen leaves no second file behind. It stays where the file
// may have no other copy: removed meanwhile (`source_fd`, an open descriptor of it, shows no name
// left; without one a source gone from its name counts as removed), or being removed by another
// run of ours that took our copy for its own.
bool MayTakeBackCopy(const FolderHandle& from, const std::string& name, const EntryInfo& copied,
                     int source_fd) {
  EntryInfo now;
  if (ReadEntryInfo(from, name, now).ok() && now.SameInode(copied)) return true;
  if (source_fd < 0) return false;
  struct stat source {};
  if (::fstat(source_fd, &source) != 0 || source.st_nlink == 0) return false;
  return !HeldByAnotherMove(from, copied);
}

// The copy is complete under its name; the source goes only when it is still what was copied,
// never whatever was put at its name since.
FileResult FinishMove(const FolderHandle& from, const std::string& name, const EntryInfo& copied,
                      const FolderHandle& to, const std::string& target, const EntryInfo& placed,
                      int source_fd = -1) {
  const FileResult removed = DeleteEntryIfUnchanged(from, name, copied, true);
  if (!removed.ok()) {
    if (!MayTakeBackCopy(from, name, copied, source_fd)) return SourceTakenMeanwhile();
    TakeBackCopy(to, target, placed);
    return removed;
  }
  SyncFolder(from);
  return FileResult::Success();
}

FileResult MoveAcross(const FolderHandle& from, const std::string& name, const EntryInfo& info,
                      const FolderHandle& to, const std::string& target, bool replace) {
  EntryInfo placed;
  if (info.kind == EntryKind::kLink) {
    if (auto copied = PlaceLinkCopy(from, name, info, to, target, replace, placed); !copied.ok())
      return copied;
    return FinishMove(from, name, info, to, target, placed);
  }
  FileResult opened;
  const auto source = EntryReader::Open(from, name, opened);
  if (!source) return opened;
  const FileResult copied = PlaceFileCopy(*source, to, target, replace, placed);
  source->RestoreAccessTime();
  if (!copied.ok()) return copied;
  return FinishMove(from, name, source->Opened(), to, target, placed, source->fd());
}

// What a copy and a move check before they start: the source as it is now, a kind they may act
// on, a plain target name, and not the same entry twice.
FileResult CheckTransfer(const FolderHandle& from, const std::string& name, const FolderHandle& to,
                         const std::string& target, EntryInfo& info,
                         const EntryInfo* known = nullptr) {
  if (known != nullptr) {
    info = *known;
  } else if (auto read = ReadEntryInfo(from, name, info); !read.ok()) {
    return read;
  }
  if (auto refused = RefuseKind(info); !refused.ok()) return refused;
  if (!IsPlainEntryName(target)) return FileResult::FromError(EINVAL);
  if (IsSameEntry(from, name, to, target)) return SameFileRefused();
  return FileResult::Success();
}

}  // namespace

FileResult CopyEntry(const FolderHandle& from, const std::string& name, const FolderHandle& to,
                     const std::string& target, bool replace) {
  EntryInfo info;
  if (auto checked = CheckTransfer(from, name, to, target, info); !checked.ok()) return checked;
  EntryInfo placed;
  if (info.kind == EntryKind::kLink)
    return PlaceLinkCopy(from, name, info, to, target, replace, placed);
  FileResult opened;
  const auto source = EntryReader::Open(from, name, opened);
  if (!source) return opened;
  const FileResult copied = PlaceFileCopy(*source, to, target, replace, placed);
  source->RestoreAccessTime();
  return copied;
}

FileResult MoveEntry(const FolderHandle& from, const std::string& name, const FolderHandle& to,
                     const std::string& target, bool replace, const EntryInfo* known) {
  EntryInfo info;
  if (auto checked = CheckTransfer(from, name, to, target, info, known); !checked.ok())
    return checked;
  // Most targets are new: a rename that refuses a taken name needs no look at the target first.
  FileResult renamed = RenameEntry(from, name, to, target, false);
  if (replace && renamed.error == EEXIST) {
    EntryInfo existing;
    if (ReadEntryInfo(to, target, existing).ok() && existing.SameInode(info)) {
      // Two names of one file: a rename between them would do nothing, so the source name goes,
      // as long as it still is that file.
      return DeleteEntryIfUnchanged(from, name, info, false);
    }
    renamed = RenameEntry(from, name, to, target, true);
  }
  if (renamed.error != EXDEV) return renamed;
  // The copy compares the source with what it was when the copy began.
  if (known != nullptr) {
    if (auto checked = CheckTransfer(from, name, to, target, info); !checked.ok()) return checked;
  }
  return MoveAcross(from, name, info, to, target, replace);
}

}  // namespace bramble
