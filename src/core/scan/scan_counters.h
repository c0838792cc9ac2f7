#pragma once
// The counters of one run. Kept 64 bits wide so that no tree can make them overflow.

#include <cstdint>

namespace bramble {

struct TScanCounters {
  std::int64_t FCountScan = 0;   // listed entries, "." and ".." included
  std::int64_t FCountFound = 0;  // old files that passed every filter in the acting pass
  std::int64_t FCountMove = 0;
  std::int64_t FCountCopy = 0;
  std::int64_t FCountDelete = 0;  // deleted or put into the recycle bin
  std::int64_t FCountArchived = 0;
  std::int64_t FCountErr = 0;  // files whose action failed for good
};

}  // namespace bramble
