/*
 * Sets and reads one thread's scheduling through its kernel thread id. Idle means SCHED_IDLE;
 * otherwise the thread runs under SCHED_OTHER with a nice value set by setpriority, which on Linux
 * acts on the single thread whose id it is given.
 */
#include "platform/process/thread_priority.h"

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>

namespace bramble {

int CurrentThreadId() {
  return static_cast<int>(::gettid());
}

bool ApplyThreadScheduling(int thread_id, const ThreadScheduling& scheduling) {
  // SCHED_IDLE and SCHED_OTHER both need a static priority of 0, which the zeroed parameter gives.
  const struct sched_param param {};
  if (scheduling.idle) return ::sched_setscheduler(thread_id, SCHED_IDLE, &param) == 0;
  // The nice value is set first: leaving the idle class needs it to be within the allowed range.
  const bool niced =
      ::setpriority(PRIO_PROCESS, static_cast<id_t>(thread_id), scheduling.nice) == 0;
  // A thread already in the normal class needs no policy change; a failed lookup (-1) falls
  // through to setting the policy.
  if (::sched_getscheduler(thread_id) == SCHED_OTHER) return niced;
  return ::sched_setscheduler(thread_id, SCHED_OTHER, &param) == 0 && niced;
}

bool ReadThreadScheduling(int thread_id, ThreadScheduling& scheduling) {
  const int policy = ::sched_getscheduler(thread_id);
  if (policy < 0) return false;
  // getpriority may return -1 as a real nice value, so only a -1 with errno set counts as a
  // failure.
  errno = 0;
  const int nice = ::getpriority(PRIO_PROCESS, static_cast<id_t>(thread_id));
  if (nice == -1 && errno != 0) return false;
  scheduling.idle = policy == SCHED_IDLE;
  scheduling.nice = nice;
  return true;
}

}  // namespace bramble
