#include "platform/fs/read_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <system_error>

#include "platform/fs/folder_handle.h"

namespace bramble {
namespace {

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() { ::close(fd_); }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

[[noreturn]] void ThrowReadError(int error_number, const std::string& path) {
  throw std::system_error(error_number, std::generic_category(), "cannot read " + path);
}

}  // namespace

std::optional<std::string> ReadFileIfExists(const std::string& path) {
  // O_NONBLOCK keeps the open from waiting for a writer when a pipe stands at the path; a link is
  // followed only where no other user could have laid it.
  const int fd = OpenTrustedFile(path, O_RDONLY | O_NONBLOCK).release();
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
    ThrowReadError(errno, path);
  }
  const FileDescriptor file(fd);
  struct stat status {};
  if (::fstat(file.get(), &status) != 0) ThrowReadError(errno, path);
  if (S_ISDIR(status.st_mode)) ThrowReadError(EISDIR, path);
  if (!S_ISREG(status.st_mode)) ThrowReadError(EINVAL, path);

  std::string content;
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      ThrowReadError(errno, path);
    }
    if (got == 0) return content;
    content.append(buffer, static_cast<size_t>(got));
  }
}

}  // namespace bramble
