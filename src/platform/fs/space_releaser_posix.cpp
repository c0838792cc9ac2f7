/*
 * Defers the closing of held descriptors to one thread, started on first use. Release queues
 * descriptors under mutex_ and wakes the thread once kBatch of them wait. Drain makes the thread
 * close whatever waits and blocks until both the queue and the batch in progress are done. The
 * destructor sets stopped_ and joins the thread.
 */
#include "platform/fs/space_releaser.h"

#include <fcntl.h>

#include <utility>

namespace bramble {

TSpaceReleaser::~TSpaceReleaser() {
  {
    std::lock_guard lock(mutex_);
    stopped_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

UniqueFd TSpaceReleaser::Hold(const FolderHandle& folder, const std::string& name) {
  return UniqueFd(::openat(folder.fd(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
}

void TSpaceReleaser::Release(UniqueFd held) {
  if (held.get() < 0) return;
  std::unique_lock lock(mutex_);
  // A batch being closed still holds its descriptors.
  if (waiting_.size() + closing_count_ >= kMostWaiting) {
    lock.unlock();
    return;  // `held` closes here
  }
  if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
  waiting_.push_back(std::move(held));
  const bool wake = waiting_.size() == kBatch;
  lock.unlock();
  if (wake) changed_.notify_all();
}

void TSpaceReleaser::Drain() {
  std::unique_lock lock(mutex_);
  if (!thread_.joinable()) return;
  draining_ = true;
  changed_.notify_all();
  changed_.wait(lock, [this] { return waiting_.empty() && !closing_; });
  draining_ = false;
}

void TSpaceReleaser::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] {
      return stopped_ || waiting_.size() >= kBatch || (draining_ && !waiting_.empty());
    });
    // On stop the thread still closes what waits before it returns, so after the destructor's join
    // nothing stays held.
    if (waiting_.empty() && stopped_) return;
    std::vector<UniqueFd> batch;
    batch.swap(waiting_);
    closing_ = true;
    closing_count_ = batch.size();
    lock.unlock();
    batch.clear();  // the closes, and with them the freeing of the files' blocks
    lock.lock();
    closing_ = false;
    closing_count_ = 0;
    // Drain is woken only when nothing was queued during the close; otherwise the next pass closes
    // those descriptors too, since draining_ keeps the wait satisfied.
    if (waiting_.empty()) changed_.notify_all();
  }
}

}  // namespace bramble
