#pragma once
// An open folder, the anchor of every walk step and file action: names are looked up relative to
// it, so a folder swapped for a link during a run cannot redirect what happens inside it.

#include <optional>
#include <string>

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
  // Opens the subfolder `name` of this folder without following a link at `name`.
  std::optional<FolderHandle> OpenChild(const std::string& name) const;

  int fd() const { return fd_; }
  bool valid() const { return fd_ >= 0; }

 private:
  explicit FolderHandle(int fd) : fd_(fd) {}
  int fd_ = -1;
};

}  // namespace bramble
