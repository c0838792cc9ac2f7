#pragma once
// Files a run deletes give their space back on a thread of their own. The deletion holds the
// file's inode open (an O_PATH descriptor of the entry itself) across the unlink, so the file
// system's work of freeing its blocks, on a disk that discards them a wait for the device, happens
// when that thread closes the descriptor, while the run goes on with the next file. The entry is
// gone from its folder the moment the unlink returns; Drain waits until the space is free too.

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/fs/folder_handle.h"
#include "platform/fs/unique_fd.h"

namespace bramble {

class TSpaceReleaser {
 public:
  TSpaceReleaser() = default;
  ~TSpaceReleaser();  // closes what waits and ends the thread
  TSpaceReleaser(const TSpaceReleaser&) = delete;
  TSpaceReleaser& operator=(const TSpaceReleaser&) = delete;

  // The entry `name` of `folder` itself (a link is not followed), or nothing when it cannot be
  // held; holding never opens the file for reading or writing.
  static UniqueFd Hold(const FolderHandle& folder, const std::string& name);
  // Closes `held` on the releaser's thread (started by the first call); at once, here, when many
  // wait already.
  void Release(UniqueFd held);
  // Returns once everything released has been closed.
  void Drain();

 private:
  static constexpr std::size_t kBatch = 16;        // the thread wakes for this many at a time
  static constexpr std::size_t kMostWaiting = 64;  // descriptors are a limited resource

  void Run();

  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<UniqueFd> waiting_;  // guarded by mutex_, as are the four below
  bool closing_ = false;           // the thread is closing a batch
  std::size_t closing_count_ = 0;  // the descriptors of that batch, which count as held too
  bool draining_ = false;
  bool stopped_ = false;
  std::thread thread_;
};

}  // namespace bramble
