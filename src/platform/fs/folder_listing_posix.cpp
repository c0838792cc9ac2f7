/*
 * Lists a folder by reading raw getdents64 records through its own descriptor into a 16 KiB
 * buffer. The constructor rewinds a descriptor that was listed before. Refill fetches a batch once
 * the buffer is spent, and Next decodes one record per call.
 */
#include "platform/fs/folder_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>

namespace bramble {
namespace {

constexpr std::size_t kBufferBytes = 16 * 1024;

EntryKind KindFromType(unsigned char type) {
  switch (type) {
    case DT_REG:
      return EntryKind::kFile;
    case DT_DIR:
      return EntryKind::kFolder;
    case DT_LNK:
      return EntryKind::kLink;
    default:
      return EntryKind::kOther;
  }
}

EntryKind KindFromStatus(const FolderHandle& folder, const std::string& name) {
  EntryInfo info;
  return ReadEntryInfo(folder, name, info).ok() ? info.kind : EntryKind::kOther;
}

}  // namespace

FolderListing::FolderListing(const FolderHandle& folder)
    : folder_(folder), buffer_(kBufferBytes / sizeof(std::uint64_t)) {
  // A folder descriptor that was read before starts from its first entry again.
  if (!folder_.valid()) {
    ended_ = true;
  } else if (folder_.BeginListing() && ::lseek(folder_.fd(), 0, SEEK_SET) < 0) {
    ended_ = true;
  }
}

bool FolderListing::Refill() {
  const ssize_t got = ::getdents64(folder_.fd(), buffer_.data(), kBufferBytes);
  // Zero is the end of the folder and a negative count an error; both end the listing for good.
  if (got <= 0) {
    ended_ = true;
    return false;
  }
  position_ = 0;
  filled_ = static_cast<std::size_t>(got);
  return true;
}

std::optional<ListedEntry> FolderListing::Next() {
  if (ended_) return std::nullopt;
  if (position_ >= filled_ && !Refill()) return std::nullopt;
  const auto* bytes = reinterpret_cast<const char*>(buffer_.data()) + position_;
  const auto* record = reinterpret_cast<const struct dirent64*>(bytes);
  position_ += record->d_reclen;
  ListedEntry entry;
  // strnlen is bounded by the record's name room, so a name is never read past its record.
  const std::size_t name_room = record->d_reclen - offsetof(struct dirent64, d_name);
  entry.name.assign(record->d_name, ::strnlen(record->d_name, name_room));
  entry.kind = record->d_type == DT_UNKNOWN ? KindFromStatus(folder_, entry.name)
                                            : KindFromType(record->d_type);
  return entry;
}

}  // namespace bramble
