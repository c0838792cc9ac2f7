#pragma once

#include "core/jobs/job_types.h"
#include "platform/process/thread_priority.h"

namespace bramble {

// The scheduling a worker of this priority runs with: the idle class for tpIdle, nice values from
// 10 (tpLowest) to -20 (tpTimeCritical) for the others.
ThreadScheduling SchedulingFor(TThreadPriority priority);

}  // namespace bramble
