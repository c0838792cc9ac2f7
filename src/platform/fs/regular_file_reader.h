#pragma once
// A regular file read from front to back by path, for files in folders other users may write to
// (a shared log folder): never through a link, never blocking on a FIFO or device at the name.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "platform/fs/file_result.h"
#include "platform/fs/unique_fd.h"

namespace bramble {

class RegularFileReader {
 public:
  // Nothing when the file cannot be opened; `result` says why (ENOENT when nothing is there,
  // ELOOP for a link, EINVAL for anything that is no regular file).
  static std::optional<RegularFileReader> Open(const std::string& path, FileResult& result);
  // The same for a file already opened for reading.
  static std::optional<RegularFileReader> Adopt(UniqueFd fd, FileResult& result);

  // The size when it was opened.
  std::int64_t Size() const { return size_; }
  // Up to `size` bytes from `offset`; 0 at the end, -1 with errno on failure.
  std::int64_t ReadAt(void* buffer, std::size_t size, std::uint64_t offset) const;

 private:
  RegularFileReader(UniqueFd fd, std::int64_t size) : fd_(std::move(fd)), size_(size) {}
  UniqueFd fd_;
  std::int64_t size_ = 0;
};

}  // namespace bramble
