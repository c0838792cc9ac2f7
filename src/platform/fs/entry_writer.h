#pragma once
// A new file of an open folder, written under a temporary name and put under its own name only
// when it is complete: a reader or a crash never finds half of it under that name.

#include <sys/types.h>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/fs/entry_reader.h"
#include "platform/fs/file_result.h"
#include "platform/fs/file_times.h"
#include "platform/fs/folder_handle.h"
#include "platform/fs/source_access.h"

namespace bramble {

class EntryWriter {
 public:
  // Creates the temporary file (exclusively, mode 0600 while it is written). The folder must stay
  // open while the writer lives.
  static std::optional<EntryWriter> Create(const FolderHandle& folder, FileResult& result);
  // Removes the temporary file unless it was committed.
  ~EntryWriter();
  EntryWriter(EntryWriter&& other) noexcept;
  EntryWriter& operator=(EntryWriter&&) = delete;
  EntryWriter(const EntryWriter&) = delete;
  EntryWriter& operator=(const EntryWriter&) = delete;

  // Appends all of `data`; the first failure is kept and returned by Commit.
  bool Write(const void* data, std::size_t size);
  // Writes all of `data` at `offset`, for writers that go back to fill in a header; false with
  // errno, and the failure is kept as for Write.
  bool WriteAt(const void* data, std::size_t size, std::uint64_t offset);

  // Gives the file its source's rights, as GiveSourceAccess does; `mode` is the mode to commit.
  FileResult TakeAccessFrom(const EntryReader& source, MadeAs kind, mode_t& mode);
  // Gives the file to `owner` and `group` where the process may give files away; elsewhere it
  // stays the writer's, which is no failure.
  void GiveTo(uid_t owner, gid_t group);

  // Gives the file `mode` (nullopt: what a new file gets under the process's umask) and, when
  // given, the times; flushes it, checks the close and renames it to `name` (over an existing
  // entry only with `replace`), then flushes the folder.
  FileResult Commit(const std::string& name, bool replace, std::optional<mode_t> mode,
                    const std::optional<FileTimes>& times);

 private:
  EntryWriter(const FolderHandle& folder, int fd, std::string temp)
      : folder_(&folder), fd_(fd), temp_(std::move(temp)) {}
  const FolderHandle* folder_;
  int fd_ = -1;
  std::string temp_;  // empty once committed
  int error_ = 0;
};

}  // namespace bramble
