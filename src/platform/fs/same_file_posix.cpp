/*
 * Decides whether two folder entries hold the same file, first by kind and size from their entry
 * info, then by link text for links or by reading both files side by side in 64 KiB chunks.
 * CompareEntries sets `same` false up front, so every early return, error or mismatch leaves it
 * false; only a complete match sets it true.
 */
#include "platform/fs/same_file.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/fs/entry_ops.h"
#include "platform/fs/entry_reader.h"

namespace bramble {
namespace {

FileResult ReadLink(const FolderHandle& folder, const std::string& name, std::size_t size,
                    std::string& text) {
  // One byte more than the recorded size: a link that grew since its info was read comes back as
  // size+1 bytes and so cannot match a text of the recorded length.
  text.assign(size + 1, '\0');
  const ssize_t length = ::readlinkat(folder.fd(), name.c_str(), text.data(), text.size());
  if (length < 0) return FileResult::FromError(errno);
  text.resize(static_cast<std::size_t>(length));
  return FileResult::Success();
}

FileResult CompareLinks(const FolderHandle& folder_a, const std::string& name_a, const EntryInfo& a,
                        const FolderHandle& folder_b, const std::string& name_b, const EntryInfo& b,
                        bool& same) {
  std::string text_a;
  std::string text_b;
  if (auto read = ReadLink(folder_a, name_a, a.size, text_a); !read.ok()) return read;
  if (auto read = ReadLink(folder_b, name_b, b.size, text_b); !read.ok()) return read;
  same = text_a == text_b;
  return FileResult::Success();
}

FileResult CompareContents(const EntryReader& a, const EntryReader& b, bool& same) {
  constexpr std::size_t kChunk = 1 << 16;
  std::vector<char> buffer_a(kChunk);
  std::vector<char> buffer_b(kChunk);
  for (std::uint64_t offset = 0;;) {
    const std::int64_t got_a = a.ReadAt(buffer_a.data(), kChunk, offset);
    const std::int64_t got_b = b.ReadAt(buffer_b.data(), kChunk, offset);
    if (got_a < 0 || got_b < 0) return FileResult::FromError(errno);
    if (got_a != got_b) return FileResult::Success();  // a size changed meanwhile
    // Both reached the end at the same offset, so every chunk matched; two 100000-byte files, for
    // example, end after a 65536-byte and a 34464-byte chunk.
    if (got_a == 0) break;
    if (std::memcmp(buffer_a.data(), buffer_b.data(), static_cast<std::size_t>(got_a)) != 0)
      return FileResult::Success();
    offset += static_cast<std::uint64_t>(got_a);
  }
  same = true;
  return FileResult::Success();
}

}  // namespace

FileResult CompareEntries(const FolderHandle& folder_a, const std::string& name_a,
                          const FolderHandle& folder_b, const std::string& name_b, bool& same) {
  same = false;
  EntryInfo a;
  EntryInfo b;
  if (auto read = ReadEntryInfo(folder_a, name_a, a); !read.ok()) return read;
  if (auto read = ReadEntryInfo(folder_b, name_b, b); !read.ok()) return read;
  // Different kinds or sizes settle it without reading; two empty files still go on, and the first
  // read of 0 bytes ends in a match.
  if (a.kind != b.kind || a.size != b.size) return FileResult::Success();
  if (a.kind == EntryKind::kLink)
    return CompareLinks(folder_a, name_a, a, folder_b, name_b, b, same);
  if (a.kind != EntryKind::kFile) return FileResult::Success();
  FileResult opened;
  const auto reader_a = EntryReader::Open(folder_a, name_a, opened);
  if (!reader_a) return opened;
  const auto reader_b = EntryReader::Open(folder_b, name_b, opened);
  if (!reader_b) return opened;
  const FileResult compared = CompareContents(*reader_a, *reader_b, same);
  // Access times are put back after every comparison, whatever its result, and before that result
  // is returned.
  reader_a->RestoreAccessTime();
  reader_b->RestoreAccessTime();
  return compared;
}

}  // namespace bramble
