#pragma once
// How the kernel schedules one thread of this process.

namespace bramble {

struct ThreadScheduling {
  bool idle = false;  // the idle class: runs only when nothing else wants the processor
  int nice = 0;       // otherwise the normal class with this nice value (-20..19)

  friend bool operator==(const ThreadScheduling&, const ThreadScheduling&) = default;
};

// The kernel's id of the calling thread.
int CurrentThreadId();

// Applies `scheduling` to the thread `thread_id` of this process. False when the system refuses
// (a higher priority than the process may take); the thread then keeps what it had.
bool ApplyThreadScheduling(int thread_id, const ThreadScheduling& scheduling);

// What thread `thread_id` runs with now; false when it cannot be read.
bool ReadThreadScheduling(int thread_id, ThreadScheduling& scheduling);

}  // namespace bramble
