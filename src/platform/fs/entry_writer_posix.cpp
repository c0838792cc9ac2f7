/*
 * Builds a file under a temporary name and renames it into place only after its mode, times, flush
 * and close have all succeeded. The first failing step stores its errno in error_, and every later
 * step, Commit included, is skipped and reports that error. temp_ stays set until the rename
 * succeeds, so a writer dropped before Commit, or after a failed one, unlinks its temporary file.
 */
#include "platform/fs/entry_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <utility>

#include "platform/fs/entry_ops.h"
#include "platform/fs/temp_entry.h"
#include "platform/fs/timespec.h"
#include "platform/fs/write_all.h"
#include "platform/process/process_umask.h"

namespace bramble {

std::optional<EntryWriter> EntryWriter::Create(const FolderHandle& folder, FileResult& result) {
  std::string temp;
  const int fd = CreateTempFile(folder, 0600, temp);
  if (fd < 0) {
    result = FileResult::FromError(errno);
    return std::nullopt;
  }
  result = FileResult::Success();
  return EntryWriter(folder, fd, std::move(temp));
}

EntryWriter::~EntryWriter() {
  if (fd_ >= 0) ::close(fd_);
  if (!temp_.empty()) ::unlinkat(folder_->fd(), temp_.c_str(), 0);
}

// Emptying the source's temp_ keeps its destructor from unlinking the file this writer now holds.
EntryWriter::EntryWriter(EntryWriter&& other) noexcept
    : folder_(other.folder_),
      fd_(std::exchange(other.fd_, -1)),
      temp_(std::exchange(other.temp_, std::string())),
      error_(other.error_) {}

bool EntryWriter::Write(const void* data, std::size_t size) {
  if (error_ == 0 && !WriteAll(fd_, std::string_view(static_cast<const char*>(data), size)))
    error_ = errno;
  return error_ == 0;
}

bool EntryWriter::WriteAt(const void* data, std::size_t size, std::uint64_t offset) {
  if (error_ == 0 &&
      !WriteAllAt(fd_, std::string_view(static_cast<const char*>(data), size), offset))
    error_ = errno;
  // errno is set even when an earlier failure skipped this write, so the caller still sees why it
  // failed.
  if (error_ != 0) errno = error_;
  return error_ == 0;
}

FileResult EntryWriter::TakeAccessFrom(const EntryReader& source, MadeAs kind, mode_t& mode) {
  if (error_ != 0) return FileResult::FromError(error_);
  const FileResult given = GiveSourceAccess(source, fd_, kind, mode);
  if (!given.ok()) error_ = given.error;
  return given;
}

void EntryWriter::GiveTo(uid_t owner, gid_t group) {
  if (error_ == 0 && ::fchown(fd_, owner, group) != 0) {
    // not a privileged process: the file stays the writer's
  }
}

FileResult EntryWriter::Commit(const std::string& name, bool replace, std::optional<mode_t> mode,
                               const std::optional<FileTimes>& times) {
  if (error_ == 0 && ::fchmod(fd_, mode ? *mode : ModeUnderUmask(0666)) != 0) error_ = errno;
  // Times are set only after the last write, which would otherwise move the last-write time on.
  if (error_ == 0 && times) {
    const struct timespec stamps[2] = {ToTimespec(times->last_access),
                                       ToTimespec(times->last_write)};
    if (::futimens(fd_, stamps) != 0) error_ = errno;
  }
  // The data reaches the disk before the rename, so after a crash the name never shows a
  // half-written file.
  if (error_ == 0 && ::fsync(fd_) != 0) error_ = errno;
  // fd_ becomes -1 first so the destructor never closes it a second time; an error reported by
  // close counts as a write failure.
  if (!CloseChecked(std::exchange(fd_, -1)) && error_ == 0) error_ = errno;
  if (error_ != 0) return FileResult::FromError(error_);
  const FileResult renamed = RenameEntry(*folder_, temp_, *folder_, name, replace);
  if (renamed.ok()) {
    temp_.clear();
    // Flushes the folder so that the rename itself survives a crash.
    SyncFolder(*folder_);
  }
  return renamed;
}

}  // namespace bramble
