#pragma once
// When a schedule will start its job next, run after run, as the service's checks would see it.

#include <vector>

#include "core/jobs/scheduler.h"

namespace bramble {

// Up to `count` moments from `now` on; fewer (none) when the schedule allows no day. A run that
// is already due counts as starting `now`.
std::vector<TDateTime> NextRunMoments(const TScheduler& schedule, int count, TDateTime now);
std::vector<TDateTime> NextRunMoments(const TScheduler& schedule, int count);

}  // namespace bramble
