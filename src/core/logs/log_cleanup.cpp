#include "core/logs/log_cleanup.h"

#include <algorithm>
#include <optional>

#include "platform/fs/shared_file.h"

namespace bramble {
namespace {

constexpr std::size_t kChunk = 1 << 20;

// The offset just after the first LF unit at or after `from`, or `size` when there is none.
// `from` is even, so units are read as the writer wrote them.
std::optional<std::int64_t> AfterFirstLineFeed(const LockedFile& file, std::int64_t from,
                                               std::int64_t size) {
  for (std::int64_t offset = from; offset < size;) {
    const std::optional<std::string> chunk = file.ReadAt(offset, kChunk);
    if (!chunk) return std::nullopt;
    if (chunk->size() < 2) break;
    for (std::size_t i = 0; i + 1 < chunk->size(); i += 2) {
      if ((*chunk)[i] == '\n' && (*chunk)[i + 1] == '\0') {
        return offset + static_cast<std::int64_t>(i) + 2;
      }
    }
    offset += static_cast<std::int64_t>(chunk->size() & ~std::size_t{1});
  }
  return size;
}

bool MoveToFront(LockedFile& file, std::int64_t from, std::int64_t size) {
  std::int64_t to = 0;
  while (true) {
    while (from < size) {
      const std::optional<std::string> chunk = file.ReadAt(from, kChunk);
      if (!chunk || chunk->empty() || !file.WriteAt(to, *chunk)) return false;
      from += static_cast<std::int64_t>(chunk->size());
      to += static_cast<std::int64_t>(chunk->size());
    }
    // Appenders take no lock: records another process added meanwhile move along.
    const std::int64_t grown = file.Size();
    if (grown <= size) break;
    size = grown;
  }
  return file.Truncate(to);
}

}  // namespace

bool CutLogFromFront(const std::string& path, std::int64_t limit) {
  std::optional<LockedFile> file = LockedFile::Open(path, LockedFile::Mode::kExisting);
  if (!file) return false;
  const std::int64_t size = file->Size();
  if (size < 0) return false;
  limit = std::max<std::int64_t>(limit, 0);
  if (size <= limit) return true;
  // An odd start would pair the bytes of two units and miss every line feed.
  const std::int64_t start = (size - limit + 1) & ~std::int64_t{1};
  const std::optional<std::int64_t> keep_from = AfterFirstLineFeed(*file, start, size);
  return keep_from && MoveToFront(*file, *keep_from, size);
}

bool EmptyLogFile(const std::string& path) {
  std::optional<LockedFile> file = LockedFile::Open(path, LockedFile::Mode::kExisting);
  return file && file->Truncate(0);
}

}  // namespace bramble
