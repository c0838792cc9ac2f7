#pragma once
// An open folder, the anchor of every walk step and file action: names are looked up relative to
// it, so a folder swapped for a link during a run cannot redirect what happens inside it.

#include <optional>
#include <string>
#include <utility>

#include "platform/fs/unique_fd.h"

namespace bramble {

class FolderHandle {
 public:
  FolderHandle() = default;
  ~FolderHandle();
  FolderHandle(FolderHandle&& other) noexcept;
  FolderHandle& operator=(FolderHandle&& other) noexcept;
  FolderHandle(const FolderHandle&) = delete;
  FolderHandle& operator=(const FolderHandle&) = delete;

  // Opens a folder by path. Links along the path are followed (a user typed it), the folder
  // itself is opened with O_DIRECTORY. Sets errno and gives nullopt on failure.
  static std::optional<FolderHandle> Open(const std::string& path);
  // Opens a folder by a path that may lead through folders other users can change. The path is
  // walked name by name, and a symbolic link on the way (the last name too) is followed only where
  // nobody but root and this process's user could have put it: in a folder that is theirs and that
  // others may not write (in a sticky one, a link of theirs), reached by a way that was such too.
  // ".." goes back along the way taken, as the system's own lookup does; a relative path starts at
  // the current folder and follows no link. Sets errno (ELOOP for a link it will not follow) and
  // gives nullopt on failure.
  static std::optional<FolderHandle> OpenTrusted(const std::string& path);
  // Opens a folder in which nobody but this process's user can add, replace or remove an entry:
  // reached as OpenTrusted reaches one, by a way no other user could have laid (no folder of
  // theirs on it), owned by this process's user and writable by nobody else. Sets errno (EPERM
  // for a folder that is not such a one) and gives nullopt on failure.
  static std::optional<FolderHandle> OpenPrivate(const std::string& path);
  // Opens the subfolder `name` of this folder without following a link at `name`; with
  // O_NOATIME where this process may (its own folder, or root), so that listing it keeps its times.
  std::optional<FolderHandle> OpenChild(const std::string& name) const;

  // Listing this handle leaves the folder's access time as it was (opened with O_NOATIME).
  bool ListingKeepsAccessTime() const { return keeps_access_time_; }
  // For a listing about to begin: whether the descriptor was listed before, so that its offset
  // must go back to the first entry. A handle belongs to one thread at a time.
  bool BeginListing() const { return std::exchange(listed_, true); }

  // Both handles hold one folder (the same device and inode).
  bool SameFolder(const FolderHandle& other) const;
  // Both folders lie on one file system (the same device), where a rename between them works.
  bool SameDevice(const FolderHandle& other) const;

  int fd() const { return fd_; }
  bool valid() const { return fd_ >= 0; }

 private:
  struct Identity {
    unsigned long long device = 0;
    unsigned long long inode = 0;
  };

  FolderHandle(int fd, bool keeps_access_time = false)
      : fd_(fd), keeps_access_time_(keeps_access_time) {}
  // Looked up once: an open folder stays the folder it is, and a move compares its two folders
  // for every file. A handle belongs to one thread at a time, like the walk that uses it.
  std::optional<Identity> FolderIdentity() const;

  int fd_ = -1;
  mutable std::optional<Identity> identity_;
  bool keeps_access_time_ = false;
  mutable bool listed_ = false;
};

// Opens the file at `path` with `flags` the way FolderHandle::OpenTrusted opens a folder: a link
// on the way or at the name itself is followed only where nobody but root and this process's user
// could have put it. An invalid descriptor with errno set (ELOOP for a link it will not follow)
// when the file cannot be opened.
UniqueFd OpenTrustedFile(const std::string& path, int flags);

}  // namespace bramble
