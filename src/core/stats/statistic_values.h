#pragma once
// The fourteen numbers of a statistics row (c1..c14) and of a file-statistics event (q1..q14).

#include <array>
#include <cstdint>

#include "core/jobs/job_types.h"

namespace bramble {

inline constexpr int kStatisticValueCount = 14;

// Value n (1-based, as c1..c14 and q1..q14 are numbered) is at index n - 1.
using TStatisticValues = std::array<std::int64_t, kStatisticValueCount>;

inline std::int64_t& StatisticValue(TStatisticValues& values, int n) {
  return values[static_cast<std::size_t>(n - 1)];
}
inline std::int64_t StatisticValue(const TStatisticValues& values, int n) {
  return values[static_cast<std::size_t>(n - 1)];
}

// The quantities of one handled file: q1 = 1 and the sizes in the columns of the job's action.
// A report run's single event carries the count of old files in `file_size` and their total
// size in `archive_size`.
TStatisticValues FileStatisticValues(TKeepFileAction action, bool ziping, std::int64_t file_size,
                                     std::int64_t archive_size);

}  // namespace bramble
