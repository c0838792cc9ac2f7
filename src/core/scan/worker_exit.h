#pragma once
// Tells when a worker has let go of its job for good, so that a job being destroyed or changed
// can wait for its worker without a dangling pointer on either side.

#include <condition_variable>
#include <mutex>

namespace bramble {

class TWorkerExit {
 public:
  // The worker's last step; wakes every waiter, and the main loop.
  void Signal();
  bool Done() const;
  // Returns once signalled. On the main loop's thread the loop is served meanwhile, so the
  // worker's last hand-overs to it go through.
  void Wait();

 private:
  mutable std::mutex mutex_;
  std::condition_variable signalled_;
  bool done_ = false;
};

}  // namespace bramble
