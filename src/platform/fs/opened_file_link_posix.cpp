/*
 * Gives an open file a second name in a chosen folder. This is a hard link through its /proc
 * descriptor entry where possible, and otherwise a copy written through EntryWriter and committed
 * under the name.
 */
#include "platform/fs/opened_file_link.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <vector>

#include "platform/fs/entry_writer.h"

namespace bramble {
namespace {

FileResult CopyOpenedFile(const EntryReader& source, const FolderHandle& folder,
                          const std::string& name) {
  FileResult result;
  auto out = EntryWriter::Create(folder, result);
  if (!out) return result;
  std::vector<char> buffer(1 << 20);
  for (std::uint64_t offset = 0;;) {
    const std::int64_t got = source.ReadAt(buffer.data(), buffer.size(), offset);
    if (got < 0) return FileResult::FromError(errno);
    if (got == 0) break;
    if (!out->Write(buffer.data(), static_cast<std::size_t>(got))) break;  // Commit reports it
    offset += static_cast<std::uint64_t>(got);
  }
  const EntryInfo& from = source.Opened();
  // The copy takes only the permission bits of the source's mode, not its type bits, along with
  // its recorded times.
  return out->Commit(name, false, from.mode & 0777, from.times);
}

}  // namespace

FileResult LinkOpenedFile(const EntryReader& source, const FolderHandle& folder,
                          const std::string& name) {
  // The descriptor's entry in /proc names the open file itself, whatever became of its name.
  const std::string opened = "/proc/self/fd/" + std::to_string(source.fd());
  if (::linkat(AT_FDCWD, opened.c_str(), folder.fd(), name.c_str(), AT_SYMLINK_FOLLOW) == 0)
    return FileResult::Success();
  // An existing name is reported as is, since a copy would meet the same name; any other failure
  // falls back to copying.
  if (errno == EEXIST) return FileResult::FromError(errno);
  return CopyOpenedFile(source, folder, name);
}

}  // namespace bramble
