/*
 * Walks a folder tree depth-first. ReadEntries stats one folder's entries without following links
 * and sorts them by name. Walk reports them, recursing into subfolders through OpenChild with one
 * descriptor open per level. Every EnterFolder gets its LeaveFolder, even when the stop flag ends
 * the walk.
 */
#include "platform/fs/folder_tree.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <vector>

#include "platform/fs/folder_handle.h"

namespace bramble {
namespace {

struct Entry {
  std::string name;
  bool folder = false;
  std::int64_t size = 0;
};

std::vector<Entry> ReadEntries(const FolderHandle& folder) {
  std::vector<Entry> entries;
  // closedir closes the descriptor it was given, so the handle's own descriptor stays open.
  const int fd = ::dup(folder.fd());
  if (fd < 0) return entries;
  DIR* listing = ::fdopendir(fd);
  if (listing == nullptr) {
    ::close(fd);
    return entries;
  }
  while (const dirent* item = ::readdir(listing)) {
    const std::string name = item->d_name;
    if (name == "." || name == "..") continue;
    struct stat info {};
    if (::fstatat(folder.fd(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT) != 0) {
      continue;  // gone meanwhile
    }
    // Folders carry size 0; links report their own size, not their target's.
    entries.push_back({name, S_ISDIR(info.st_mode), S_ISDIR(info.st_mode) ? 0 : info.st_size});
  }
  ::closedir(listing);
  std::sort(entries.begin(), entries.end(),
            [](const Entry& a, const Entry& b) { return a.name < b.name; });
  return entries;
}

class Walk {
 public:
  Walk(FolderTreeVisitor& visitor, const std::atomic<bool>* stop)
      : visitor_(visitor), stop_(stop) {}

  bool Folder(const FolderHandle& folder, int depth) {
    for (const Entry& entry : ReadEntries(folder)) {
      if (Stopped()) return false;
      if (!entry.folder) {
        visitor_.File(entry.name, entry.size);
        continue;
      }
      visitor_.EnterFolder(entry.name);
      std::optional<FolderHandle> child;
      // Past kMaxFolderTreeDepth, or when the child cannot be opened, the folder is entered and
      // left empty.
      if (depth < kMaxFolderTreeDepth) child = folder.OpenChild(entry.name);
      const bool finished = !child || Folder(*child, depth + 1);
      visitor_.LeaveFolder();
      if (!finished) return false;
    }
    return !Stopped();
  }

 private:
  bool Stopped() const { return stop_ != nullptr && stop_->load(std::memory_order_relaxed); }

  FolderTreeVisitor& visitor_;
  const std::atomic<bool>* stop_;
};

}  // namespace

bool WalkFolderTree(const std::string& root, FolderTreeVisitor& visitor,
                    const std::atomic<bool>* stop) {
  const std::optional<FolderHandle> folder = FolderHandle::Open(root);
  if (!folder) return false;
  // The root counts as depth 1, so with a limit of 256 the deepest folder listed is 255 levels
  // below it.
  return Walk(visitor, stop).Folder(*folder, 1);
}

}  // namespace bramble
