#pragma once
// Tells when a worker has let go of its job for good, so that a job being destroyed or changed
// can wait for its worker without a dangling pointer on either side.

#include <condition_variable>
#include <mutex>

namespace bramble {

class MainLoop;

class TWorkerExit {
 public:
  // The worker's last step; wakes every waiter. The main loop is woken only when its thread waits
  // here: otherwise the worker has let go of its job, and the program may be ending the loop.
  void Signal();
  bool Done() const;
  // Returns once signalled. On the main loop's thread the loop is served meanwhile, so the
  // worker's last hand-overs to it go through.
  void Wait();

 private:
  mutable std::mutex mutex_;
  std::condition_variable signalled_;
  bool done_ = false;
  MainLoop* waiting_loop_ = nullptr;  // the loop whose thread waits in Wait
};

}  // namespace bramble
