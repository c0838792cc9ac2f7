#pragma once
// The entries of an open folder in the order the file system gives them, "." and ".." included.
// The listing reads through the folder's own descriptor, so a deep walk holds one descriptor per
// level, and it never follows a link.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/fs/entry_ops.h"
#include "platform/fs/folder_handle.h"

namespace bramble {

struct ListedEntry {
  std::string name;  // the bytes the file system gave
  EntryKind kind = EntryKind::kOther;
};

class FolderListing {
 public:
  // `folder` must outlive the listing and be listed by nothing else meanwhile.
  explicit FolderListing(const FolderHandle& folder);
  FolderListing(const FolderListing&) = delete;
  FolderListing& operator=(const FolderListing&) = delete;

  // The next entry; nothing at the end or once reading has failed. An entry whose kind cannot be
  // told (it vanished meanwhile) comes back as kOther.
  std::optional<ListedEntry> Next();

 private:
  bool Refill();

  const FolderHandle& folder_;
  std::vector<std::uint64_t> buffer_;  // 8-byte aligned, as the records are
  std::size_t position_ = 0;
  std::size_t filled_ = 0;
  bool ended_ = false;
};

}  // namespace bramble
