#pragma once
// The folder that receives a moved or copied file.

#include <optional>
#include <string>

#include "platform/fs/folder_handle.h"

namespace bramble {

// Opens the folder `path` (absolute, no trailing "/", "" for the root), following links only where
// no other user could have placed them, and makes what is missing below the deepest folder that
// exists. Sets errno and gives nothing when it cannot be opened or made (EINVAL: not absolute).
std::optional<FolderHandle> OpenOrCreateFolder(const std::string& path);

// Opens the folder `folder_path` ("" for the root), creating what is missing. The part of the path
// the user chose (the destination, or the whole path when it lies outside it) is followed through
// links only where no other user could have placed them. Below the destination, and anywhere below
// the walked folder, every folder is entered without following a link: those folders mirror the
// work folder or lie in it, and a link planted there must not send a file elsewhere. Sets errno and
// gives nothing when it cannot be opened.
std::optional<FolderHandle> OpenTargetFolder(const std::string& walked_folder,
                                             const std::string& destination,
                                             const std::string& folder_path);

// The target folder of a run's last moved or copied file, kept open for the next files that go to
// the same folder: opening a deep target path component by component for each file would cost
// more than the move itself. The folder the user chose (the destination or the walked folder) is
// kept open as well, for the next target folders below it. What was opened stays the folder the
// files go into even if its path is changed meanwhile, as with a folder opened for each file.
class TTargetFolderCache {
 public:
  // OpenTargetFolder, or the folder opened last when `folder_path` is the same and that folder
  // was not removed meanwhile (then it is made and opened anew); nothing (and errno) when it
  // cannot be opened. The handle stays valid until the next Open or Forget.
  const FolderHandle* Open(const std::string& walked_folder, const std::string& destination,
                           const std::string& folder_path);
  // After a failure: the next file opens its folder anew.
  void Forget();

 private:
  std::string base_path_;
  std::optional<FolderHandle> base_;
  std::string path_;
  std::optional<FolderHandle> folder_;  // when the target folder lies below the base
  const FolderHandle* current_ = nullptr;
};

}  // namespace bramble
