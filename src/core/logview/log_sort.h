#pragma once
// Sorting the log table by one of its columns: dates and times by moment, sizes and the packing
// ratio as numbers, the other columns as text.

#include <cstddef>
#include <functional>

#include "core/logview/log_table.h"

namespace bramble {

struct TLogSortControl {
  std::function<bool()> stop;      // asked now and then; true leaves the rows as they were
  // Called now and then while the sort goes on: about how many of `total` rows are in place.
  std::function<void(std::size_t done, std::size_t total)> progress;
};

// Sorts the rows ascending by the key of `column` (0..8); rows with equal keys keep their order.
// A table of fewer than two rows, or a column outside the table, is left alone. False when stopped.
bool SortLogTable(TLogTable& table, std::size_t column, const TLogSortControl& control = {});

// The packing ratio of a row in whole percent (archive size * 100 / file size, rounded; a file
// size of 0 counts as 100, a size that is not a number as 0); -1 when either size is empty.
long long PackingRatio(const TLogRow& row);

}  // namespace bramble
