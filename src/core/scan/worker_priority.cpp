/*
 * Maps each TThreadPriority to a ThreadScheduling pair of an idle-class flag and a nice value.
 * tpNormal and any value outside the enum both give {false, 0}, so an unknown byte runs at normal
 * priority.
 */
#include "core/scan/worker_priority.h"

namespace bramble {

ThreadScheduling SchedulingFor(TThreadPriority priority) {
  switch (priority) {
    case TThreadPriority::tpIdle:
      return {true, 0};
    case TThreadPriority::tpLowest:
      return {false, 10};
    case TThreadPriority::tpLower:
      return {false, 5};
    case TThreadPriority::tpNormal:
      return {false, 0};
    case TThreadPriority::tpHigher:
      return {false, -5};
    case TThreadPriority::tpHighest:
      return {false, -10};
    case TThreadPriority::tpTimeCritical:
      return {false, -20};
  }
  return {false, 0};  // a byte from a damaged job file
}

}  // namespace bramble
