#pragma once
// A folder on another file system than the temporary folder, for moves across file systems: a
// tmpfs mounted for the test (root), else a folder in /dev/shm when that is a file system of its
// own.

#include <memory>
#include <string>

#include "support/scratch_mount.h"
#include "support/temp_dir.h"

namespace bramble::testing {

class OtherFileSystem {
 public:
  explicit OtherFileSystem(const TempDir& temp);

  // Empty when there is none; then reason() says why.
  const std::string& path() const { return path_; }
  const std::string& reason() const { return reason_; }

 private:
  std::unique_ptr<ScratchMount> mount_;
  std::unique_ptr<TempDir> shm_;
  std::string path_;
  std::string reason_;
};

}  // namespace bramble::testing
