#pragma once
// A regular file of an open folder opened for reading the way the file actions read: never
// through a link, never blocking on something that is not a file, and with O_NOATIME where the
// system allows it, so that reading never makes an old file young.

#include <sys/types.h>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/fs/entry_ops.h"

namespace bramble {

class EntryReader {
 public:
  ~EntryReader();
  EntryReader(EntryReader&& other) noexcept;
  EntryReader& operator=(EntryReader&& other) noexcept;
  EntryReader(const EntryReader&) = delete;
  EntryReader& operator=(const EntryReader&) = delete;

  // Anything but a regular file is refused: a link or a folder with EINVAL, so is a FIFO, a
  // socket or a device.
  static std::optional<EntryReader> Open(const FolderHandle& folder, const std::string& name,
                                         FileResult& result);

  int fd() const { return fd_; }
  // The file as it was when it was opened.
  const EntryInfo& Opened() const { return opened_; }

  // Reads up to `size` bytes at `offset`; 0 at the end, -1 with errno on failure.
  std::int64_t ReadAt(void* buffer, std::size_t size, std::uint64_t offset) const;

  // Success while the open file still has the size and last-write time it had when opened;
  // EBUSY ("changed while it was read") otherwise.
  FileResult CheckUnchanged() const;
  // Success when `expected` is null or is this file as it was opened (inode, size, last write);
  // EBUSY ("changed while it was read") otherwise: the name led to another file, or it changed.
  FileResult CheckOpenedAs(const EntryInfo* expected) const;
  // Whether `name` in `folder` still is this very file, unchanged. ENOENT when it is gone.
  FileResult CheckStillAt(const FolderHandle& folder, const std::string& name) const;

  // Puts the access time back where O_NOATIME could not keep it; quietly gives up where the
  // system does not allow it.
  void RestoreAccessTime() const;

 private:
  EntryReader(int fd, const EntryInfo& opened) : fd_(fd), opened_(opened) {}
  int fd_ = -1;
  EntryInfo opened_;
};

// The result of a source that changed while it was read or copied.
FileResult ChangedWhileRead();

}  // namespace bramble
