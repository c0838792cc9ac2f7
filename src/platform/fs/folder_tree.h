#pragma once
// A read-only walk over a folder tree for sizes: the disk-space figures and the folder analysis.

#include <atomic>
#include <cstdint>
#include <string>

namespace bramble {

class FolderTreeVisitor {
 public:
  // A subfolder begins; its entries follow until the matching LeaveFolder.
  virtual void EnterFolder(const std::string& name) = 0;
  // Any entry that is not a folder, a link included (with the link's own size).
  virtual void File(const std::string& name, std::int64_t size) = 0;
  virtual void LeaveFolder() = 0;

 protected:
  ~FolderTreeVisitor() = default;
};

// Reports everything below `root` depth-first, the entries of each folder in byte order of their
// names. Links are never followed and every step is relative to the open parent folder. A folder
// that cannot be read is entered and left with nothing in it; folders nested deeper than
// kMaxFolderTreeDepth are reported empty. `stop` is looked at before every entry.
// False when `root` cannot be opened or the walk was stopped.
bool WalkFolderTree(const std::string& root, FolderTreeVisitor& visitor,
                    const std::atomic<bool>* stop = nullptr);

inline constexpr int kMaxFolderTreeDepth = 256;

}  // namespace bramble
