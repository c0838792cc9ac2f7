#pragma once
// Files that two processes may write at the same time (the desktop program and the service share
// the job logs and the statistics files).
//
// An append is one write() to a descriptor opened with O_APPEND: the kernel puts the whole block at
// the end of the file as one piece, so appends of several processes never cut into each other, and
// an append costs one system call (a job may write hundreds of thousands of records). In-place
// edits hold the file's edit lock against each other; files replaced whole hold their folder's
// (edit_lock.h: a lock no other user can hold, so that a reader cannot stall an editor).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/fs/folder_handle.h"
#include "platform/fs/unique_fd.h"
#include "platform/service/edit_lock.h"

namespace bramble {

// A file held open for appending.
class SharedAppendFile {
 public:
  // Opens `path` for appending, creating it (mode 0644 before the umask) when it is missing. A link
  // or anything else that is no regular file at `path` is refused without waiting (a FIFO too).
  // On failure `error` says why.
  static std::optional<SharedAppendFile> Open(const std::string& path,
                                              std::string* error = nullptr);

  // Writes `bytes` at the current end of the file in one piece. False (and `error`) when a write
  // fails; a block cut short by a full disk stays as far as it got.
  bool Append(std::string_view bytes, std::string* error = nullptr);

  // The size of the open file now, other writers included; -1 when it cannot be read.
  std::int64_t Size() const;

  // The last `count` bytes of the file as it is now (fewer when it is shorter); nothing on a read
  // error.
  std::optional<std::string> ReadTail(std::size_t count) const;

  // True while `path` still names the open file: false once another process moved, removed or
  // replaced it, so that the writer can open the name again instead of writing into the old file.
  bool IsAt(const std::string& path) const;

 private:
  explicit SharedAppendFile(int fd) : fd_(fd) {}
  UniqueFd fd_;
};

// An existing file opened for reading and writing under its edit lock, held until the object
// goes. For edits in place: cutting a log from the front, rewriting statistics rows.
class LockedFile {
 public:
  enum class Mode { kExisting, kCreate };

  // With kCreate a missing file is created empty (mode 0644 before the umask). A link or anything
  // else that is no regular file at `path` is refused without waiting. Nothing when the file
  // cannot be opened, or another editor holds it longer than EditLock::kLongestWait; `error` says
  // why.
  static std::optional<LockedFile> Open(const std::string& path, Mode mode,
                                        std::string* error = nullptr);

  std::int64_t Size() const;
  // Up to `count` bytes from `offset`, fewer at the end of the file; nothing on a read error.
  std::optional<std::string> ReadAt(std::int64_t offset, std::size_t count) const;
  // The whole file; nothing on a read error.
  std::optional<std::string> ReadAll() const;
  bool WriteAt(std::int64_t offset, std::string_view bytes);
  bool Truncate(std::int64_t size);

 private:
  LockedFile(int fd, EditLock lock) : fd_(fd), lock_(std::move(lock)) {}
  UniqueFd fd_;
  EditLock lock_;
};

// The edit lock of a folder, held until the object goes. A file that is saved by renaming a new
// one over it changes its inode with every save, so a lock on the file would keep no two writers
// apart; its writers lock the folder that holds it, which stays the same.
class FolderLock {
 public:
  // Waits for the lock, at most EditLock::kLongestWait. Nothing when it cannot be taken; `error`
  // says why.
  static std::optional<FolderLock> Take(const FolderHandle& folder, std::string* error = nullptr);

 private:
  explicit FolderLock(EditLock lock) : lock_(std::move(lock)) {}
  EditLock lock_;
};

// Renames `from` to `to`, replacing a file there. False when the rename fails.
bool RenameFile(const std::string& from, const std::string& to);

// Removes the file (or the link itself) at `path`. False when nothing was removed.
bool RemoveFile(const std::string& path);

// True when anything (file, folder, link) is at `path`.
bool EntryExists(const std::string& path);

}  // namespace bramble
