/*
 * Appends bytes to a file through a raw descriptor opened with O_APPEND, creating the file with
 * mode 0644 when it is missing.
 */
#include "platform/append_file.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>

namespace bramble {

bool AppendToFile(const std::string& path, std::string_view bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool ok = true;
  // Loops because write may store fewer bytes than asked. EINTR retries, any other error stops the
  // loop, and a failing close also makes the result false.
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  if (::close(fd) != 0) ok = false;
  return ok;
}

}  // namespace bramble
