#include "platform/fs/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <random>

#include "platform/fs/write_all.h"

namespace bramble {
namespace {

std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string Fail(const char* step, const std::string& path, int error_number) {
  return std::string(step) + " " + path + ": " + std::strerror(error_number);
}

}  // namespace

bool WriteFileAtomically(const std::string& path, std::string_view content, mode_t mode,
                         std::string* error) {
  std::string message;
  std::random_device entropy;
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = path + ".tmp" + std::to_string(entropy() % 1000000);
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    if (error) *error = Fail("cannot create", temp, errno);
    return false;
  }
  bool ok = true;
  if (!WriteAll(fd, content)) {
    message = Fail("cannot write", temp, errno);
    ok = false;
  } else if (::fchmod(fd, mode) != 0 || ::fsync(fd) != 0) {  // umask must not widen or narrow
    message = Fail("cannot flush", temp, errno);
    ok = false;
  }
  if (::close(fd) != 0 && ok) {
    message = Fail("cannot close", temp, errno);
    ok = false;
  }
  if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
    message = Fail("cannot rename onto", path, errno);
    ok = false;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    if (error) *error = message;
    return false;
  }
  const int folder = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
  return true;
}

bool ReadWholeFile(const std::string& path, std::string& content) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  content.clear();
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return false;
    }
    if (got == 0) break;
    content.append(buffer, static_cast<size_t>(got));
  }
  ::close(fd);
  return true;
}

}  // namespace bramble
