/*
 * Opens a path, or adopts an open descriptor, as a regular file for positioned reads. Open never
 * follows a final link nor waits on a FIFO, then hands the descriptor to Adopt, which checks its
 * type with fstat and keeps the size seen at that moment.
 */
#include "platform/fs/regular_file_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace bramble {

std::optional<RegularFileReader> RegularFileReader::Open(const std::string& path,
                                                         FileResult& result) {
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
  if (fd.get() < 0) {
    result = FileResult::FromError(errno);
    return std::nullopt;
  }
  return Adopt(std::move(fd), result);
}

std::optional<RegularFileReader> RegularFileReader::Adopt(UniqueFd fd, FileResult& result) {
  struct stat status {};
  if (::fstat(fd.get(), &status) != 0) {
    result = FileResult::FromError(errno);
    return std::nullopt;
  }
  if (!S_ISREG(status.st_mode)) {
    // A folder reports EISDIR; any other kind (FIFO, device, socket) reports EINVAL.
    result = FileResult::FromError(S_ISDIR(status.st_mode) ? EISDIR : EINVAL);
    return std::nullopt;
  }
  result = FileResult::Success();
  return RegularFileReader(std::move(fd), status.st_size);
}

std::int64_t RegularFileReader::ReadAt(void* buffer, std::size_t size, std::uint64_t offset) const {
  for (;;) {
    const ssize_t got = ::pread(fd_.get(), buffer, size, static_cast<off_t>(offset));
    // Retries only after a signal; a short read, 0 at the end of the file and other errors go back
    // to the caller, the last with errno set.
    if (got >= 0 || errno != EINTR) return got;
  }
}

}  // namespace bramble
