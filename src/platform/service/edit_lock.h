#pragma once
// Keeps the editors of one shared file or folder (a job log cut in place, a statistics folder
// whose files are replaced) apart across processes. The lock is not on the file or folder itself:
// any user who can read those can lock them too, and a lock waited for would then wait for as long
// as that user likes. It is a file in the runtime folder (runtime_folder.h), which only this
// user can write, named after the edited object's device and inode; it goes again when let go.

#include <chrono>
#include <optional>
#include <string>

#include "platform/fs/unique_fd.h"

namespace bramble {

class EditLock {
 public:
  // Only this user's own editors can hold it, for the moment of one edit: a short wait is enough.
  static constexpr std::chrono::seconds kLongestWait{2};

  // The lock of the object `fd` is open on, waiting at most `timeout` while another editor holds
  // it. Nothing, with `error` saying why, when it stays held or cannot be taken.
  static std::optional<EditLock> Take(int fd, std::string* error = nullptr,
                                      std::chrono::milliseconds timeout = kLongestWait);

  EditLock(EditLock&& other) noexcept = default;
  EditLock& operator=(EditLock&& other) noexcept;
  EditLock(const EditLock&) = delete;
  EditLock& operator=(const EditLock&) = delete;
  // Removes the lock file while it is still held, so that a waiter that locks the removed file
  // finds it gone and takes the next one.
  ~EditLock();

 private:
  EditLock(std::string path, UniqueFd file) : path_(std::move(path)), file_(std::move(file)) {}
  void Release();

  std::string path_;
  UniqueFd file_;
};

}  // namespace bramble
