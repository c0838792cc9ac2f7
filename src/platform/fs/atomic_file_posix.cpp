/*
 * Replaces a file by renaming a temporary file over it, and also reads, removes and exclusively
 * creates files. Each function finds the path's folder with FolderOf, opens that folder with
 * FolderHandle::OpenTrusted and acts on the last path component relative to its descriptor.
 * WriteFileAtomically creates the temporary file through CreateTempFile, then writes it, sets its
 * mode, fsyncs, closes, renames and finally syncs the folder. Any failure up to and including the
 * rename removes the temporary entry.
 */
#include "platform/fs/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

#include "platform/fs/folder_handle.h"
#include "platform/fs/temp_entry.h"
#include "platform/fs/write_all.h"

namespace bramble {
namespace {

// For example, "a.txt" gives ".", "/a.txt" gives "/", and "/x/y/a.txt" gives "/x/y".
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
  const std::string folder_path = FolderOf(path);
  const std::string name = path.substr(path.rfind('/') + 1);
  const auto folder = FolderHandle::OpenTrusted(folder_path);
  if (!folder) {
    if (error) *error = Fail("cannot open the folder of", path, errno);
    return false;
  }
  // A temporary name of the file actions': what a killed save leaves is cleared by the next one.
  std::string temp_name;
  const int fd = CreateTempFile(*folder, mode, temp_name);
  // The full temporary path is used only in messages; for folder "/" it becomes "/name" rather
  // than "//name".
  const std::string temp = (folder_path == "/" ? "" : folder_path) + "/" + temp_name;
  if (fd < 0) {
    if (error) *error = Fail("cannot create", temp, errno);
    return false;
  }
  std::string message;
  bool ok = true;
  if (!WriteAll(fd, content)) {
    message = Fail("cannot write", temp, errno);
    ok = false;
  } else if (::fchmod(fd, mode) != 0 || ::fsync(fd) != 0) {  // umask must not widen or narrow
    message = Fail("cannot flush", temp, errno);
    ok = false;
  }
  // close is always called, but its error becomes the message only when nothing failed earlier, so
  // the first cause is the one reported.
  if (::close(fd) != 0 && ok) {
    message = Fail("cannot close", temp, errno);
    ok = false;
  }
  if (ok && ::renameat(folder->fd(), temp_name.c_str(), folder->fd(), name.c_str()) != 0) {
    message = Fail("cannot rename onto", path, errno);
    ok = false;
  }
  // Unlinking by the temporary name in the held folder also covers a failed rename, so `path`
  // keeps its old content.
  if (!ok) {
    ::unlinkat(folder->fd(), temp_name.c_str(), 0);
    if (error) *error = message;
    return false;
  }
  SyncFolder(*folder);
  return true;
}

bool ReadWholeFile(const std::string& path, std::string& content) {
  // Not waiting at a fifo; anything that is no regular file is refused.
  const int fd = OpenTrustedFile(path, O_RDONLY | O_NONBLOCK | O_NOCTTY).release();
  if (fd < 0) return false;
  struct stat entry {};
  if (::fstat(fd, &entry) != 0 || !S_ISREG(entry.st_mode)) {
    ::close(fd);
    return false;
  }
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

bool RemoveFileInTrustedFolder(const std::string& path) {
  const auto folder = FolderHandle::OpenTrusted(FolderOf(path));
  const std::string name = path.substr(path.rfind('/') + 1);
  return folder && ::unlinkat(folder->fd(), name.c_str(), 0) == 0;
}

int CreateFileInTrustedFolder(const std::string& path, mode_t mode) {
  const auto folder = FolderHandle::OpenTrusted(FolderOf(path));
  if (!folder) return -1;
  const std::string name = path.substr(path.rfind('/') + 1);
  // O_EXCL together with O_NOFOLLOW makes any existing entry, a link included, fail with EEXIST
  // instead of being opened.
  return ::openat(folder->fd(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                  mode);
}

}  // namespace bramble
