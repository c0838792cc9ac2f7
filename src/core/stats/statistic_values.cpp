/*
 * Maps one file event onto the fourteen quantities. q1 counts the event, and the sizes land in the
 * columns of the action, with packed and unpacked sizes kept apart when the file was archived.
 */
#include "core/stats/statistic_values.h"

namespace bramble {

TStatisticValues FileStatisticValues(TKeepFileAction action, bool ziping, std::int64_t file_size,
                                     std::int64_t archive_size) {
  TStatisticValues q{};
  StatisticValue(q, 1) = 1;
  // An archive size of zero or below means nothing was packed, so a zipping move or copy is
  // counted as plain.
  const bool packed = archive_size > 0;
  switch (action) {
    case TKeepFileAction::afMove:
      if (ziping && packed) {
        StatisticValue(q, 6) = archive_size;
        StatisticValue(q, 7) = file_size;
      } else {
        StatisticValue(q, 5) = file_size;
      }
      break;
    case TKeepFileAction::afCopy:
      if (ziping && packed) {
        StatisticValue(q, 3) = archive_size;
        StatisticValue(q, 4) = file_size;
      } else {
        StatisticValue(q, 2) = file_size;
      }
      break;
    case TKeepFileAction::afDelete:
      StatisticValue(q, 8) = file_size;
      break;
    case TKeepFileAction::afRecycleBin:
      StatisticValue(q, 9) = file_size;
      break;
    case TKeepFileAction::afMakeArchive:
      if (packed) {
        StatisticValue(q, 10) = archive_size;
        StatisticValue(q, 11) = file_size;
      }
      break;
    case TKeepFileAction::afReport:
      // A report reuses q1 for the old files' count instead of 1.
      StatisticValue(q, 1) = file_size;
      StatisticValue(q, 12) = archive_size;
      break;
  }
  return q;
}

}  // namespace bramble
