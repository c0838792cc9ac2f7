#pragma once
// Operations on one entry of an open folder. Every entry is named relative to the folder's
// descriptor and is never followed when it is a symbolic link: a link is acted on as itself, so a
// folder or file swapped for a link in the middle of a run cannot redirect an action.

#include <sys/types.h>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/fs/file_result.h"
#include "platform/fs/file_times.h"
#include "platform/fs/folder_handle.h"

namespace bramble {

enum class EntryKind { kFile, kLink, kFolder, kOther };

struct EntryInfo {
  EntryKind kind = EntryKind::kOther;
  std::uint64_t size = 0;   // a link's own size: the length of its text
  mode_t mode = 0;          // permission bits only
  std::uint64_t links = 0;  // the names it has (hard links)
  uid_t owner = 0;
  gid_t group = 0;
  dev_t device = 0;
  ino_t inode = 0;
  FileTimes times;

  bool SameInode(const EntryInfo& other) const {
    return device == other.device && inode == other.inode;
  }
};

// A name that can only mean an entry directly inside a folder: not empty, no "/", not "." or "..".
bool IsPlainEntryName(std::string_view name);

// The entry as it is now, without following a link. A stamp beyond what SystemTime can hold
// (about 1677..2262) comes back as the nearest moment it can hold.
FileResult ReadEntryInfo(const FolderHandle& folder, const std::string& name, EntryInfo& info);

// The open folder itself as it is now (its owner, group and mode, say).
FileResult ReadFolderInfo(const FolderHandle& folder, EntryInfo& info);

// True when something stands at the name (a dangling link too). Only a clear "no such entry"
// gives false, so a name that cannot be checked is never taken for a free one.
bool EntryExists(const FolderHandle& folder, const std::string& name);

// True when the two names are one directory entry (the same folder and the same name).
bool IsSameEntry(const FolderHandle& folder_a, const std::string& name_a,
                 const FolderHandle& folder_b, const std::string& name_b);

// A path that reaches the entry through the open folder, for calls that only take paths (the
// folder's descriptor must stay open while it is used). The last part is still the name itself,
// so calls that do not follow links keep not following them.
std::string EntryPath(const FolderHandle& folder, const std::string& name);

// The folder's absolute path as the system sees it now (links resolved); empty when unknown.
std::string FolderPath(const FolderHandle& folder);

// Removes a file or a link (never a folder). Read-only means the owner may not write: such an
// entry is refused with EACCES unless `clear_read_only`, which first gives the owner write
// permission, as the file housekeeping promises to leave read-only files alone unless asked.
// `known`, when given, is what the caller read of the entry just before; else it is read here.
FileResult DeleteEntry(const FolderHandle& folder, const std::string& name, bool clear_read_only,
                       const EntryInfo* known = nullptr);

// Removes a file or a link only while it still is `expected` (the same inode, size and last
// write), as after a copy or an archive of it. Checking and then removing the name would remove
// whatever another program put there in between; so the entry is first renamed to a fresh
// temporary name of the folder, checked there, and removed, or given its name back when it is not
// the expected file (EBUSY, "The file changed while it was read"). Should the name have been taken
// meanwhile, the entry stays under the temporary name: kept, never removed. Read-only as
// DeleteEntry; ENOENT when nothing is at the name.
FileResult DeleteEntryIfUnchanged(const FolderHandle& folder, const std::string& name,
                                  const EntryInfo& expected, bool clear_read_only);

// Renames within one file system. Without `replace` an existing target is never overwritten
// (EEXIST); where the file system cannot promise that atomically a hard link is made instead.
FileResult RenameEntry(const FolderHandle& from, const std::string& name, const FolderHandle& to,
                       const std::string& target, bool replace);

// Sets last access and last write (a creation time cannot be set on Linux); a link's own times.
FileResult SetEntryTimes(const FolderHandle& folder, const std::string& name,
                         const FileTimes& times);
// Sets only the given stamps.
FileResult SetEntryStamps(const FolderHandle& folder, const std::string& name,
                          std::optional<SystemTime> last_access,
                          std::optional<SystemTime> last_write);

// Sets the permission bits of a file; a link has none and is left as it is.
FileResult SetEntryMode(const FolderHandle& folder, const std::string& name, mode_t mode);

// Removes the subfolder `name` when it is empty; ENOTEMPTY, ENOTDIR (a link too) and the like
// otherwise.
FileResult RemoveEmptyFolder(const FolderHandle& folder, const std::string& name);

struct FileHead {
  std::string bytes;      // at most the number asked for
  std::int64_t size = 0;  // the whole file's size
};

// The first `max_bytes` of the regular file `name`. Nothing for a link, a FIFO or anything else
// that is not a regular file, or when it cannot be read; opening never blocks. The read leaves the
// last-access time alone where the system allows it.
std::optional<FileHead> ReadFileHead(const FolderHandle& folder, const std::string& name,
                                     std::size_t max_bytes);

// Reads a whole regular file that is expected to be small, leaving its last-access time alone
// where the system allows it; EFBIG when it holds more than `max_size` bytes, EINVAL when the
// entry is not a regular file.
FileResult ReadSmallEntry(const FolderHandle& folder, const std::string& name, std::size_t max_size,
                          std::string& content);

// Writes `content` to a temporary file in the folder (created exclusively, mode `mode`), flushes
// it and renames it to `name`: a reader sees the old file or the new one, never half of one.
// Without `replace` an existing entry stays and the result is EEXIST.
FileResult WriteEntryAtomically(const FolderHandle& folder, const std::string& name,
                                std::string_view content, mode_t mode, bool replace);

// Whether a file (anything but a folder, a link too) is at `path`. Only a clear "no such entry"
// gives kMissing; a path that cannot be checked is kUnknown.
enum class PathPresence { kPresent, kMissing, kUnknown };
PathPresence FilePresenceAtPath(const std::string& path);

}  // namespace bramble
