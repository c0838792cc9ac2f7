/*
 * Both writers share one loop that keeps writing the unwritten tail until nothing is left and
 * retries on EINTR; with an offset it uses pwrite and moves the offset on by what each call wrote.
 */
#include "platform/fs/write_all.h"

#include <unistd.h>

#include <cerrno>
#include <optional>

namespace bramble {
namespace {

bool WriteFrom(int fd, std::string_view bytes, std::optional<std::uint64_t> offset) {
  while (!bytes.empty()) {
    const ssize_t written =
        offset ? ::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(*offset))
               : ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
    if (offset) *offset += static_cast<std::uint64_t>(written);
  }
  return true;
}

}  // namespace

bool WriteAll(int fd, std::string_view bytes) {
  return WriteFrom(fd, bytes, std::nullopt);
}

bool WriteAllAt(int fd, std::string_view bytes, std::uint64_t offset) {
  return WriteFrom(fd, bytes, offset);
}

}  // namespace bramble
