#include "cli/run_moments.h"

#include <algorithm>

namespace bramble {

std::vector<TDateTime> NextRunMoments(const TScheduler& schedule, int count, TDateTime now) {
  // A copy: asking the schedule changes its check flag.
  TScheduler copy;
  copy.Copy(&schedule);
  std::vector<TDateTime> moments;
  // The service's check starts a job only once the moment has passed, so each following run is
  // looked for just after the one before.
  constexpr TDateTime kJustAfter = 1.0 / static_cast<TDateTime>(kMillisecondsPerDay);
  LocalDateTime at = DecodeDateTime(now);
  for (int i = 0; i < count; ++i) {
    const TDateTime next = copy.GetControlTimeAt(at);
    if (next == 0) break;
    const TDateTime run = std::max(next, EncodeDateTime(at));
    moments.push_back(run);
    copy.SetOldTime(run);
    copy.SetChekedTimeToday(true);
    at = DecodeDateTime(run + kJustAfter);
  }
  return moments;
}

std::vector<TDateTime> NextRunMoments(const TScheduler& schedule, int count) {
  return NextRunMoments(schedule, count, LocalNow());
}

}  // namespace bramble
