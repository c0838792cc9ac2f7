#pragma once
// Adding one file-statistics event to the statistics files of a work folder.

#include <cstdint>
#include <string>

#include "core/jobs/job_types.h"
#include "core/stats/statistic_values.h"
#include "platform/time/clock.h"

namespace bramble {

// Applies the quantities `q` to one statistics file: the daily file of the month of `today`
// (`daily`, N = the month's days, the row of today) or the monthly file of its year (N = 12, the
// row of its month). A missing file is created with N zero rows. The file is read up to row N
// (or up to a row whose index is above N), the row updated, and the file replaced whole by its N
// rows (a new file written beside it and renamed over it, keeping its permissions), so that a
// full disk or a crash leaves the old file. Other processes save into the same folder: each save
// holds the folder's lock from the read to the rename.
//
// The daily call also sets q1 and q12 to the averages of c1 and c12 over the days with c1 > 0,
// q13 and q14 to the smallest and largest c12 above 0, which the monthly call then records.
//
// False, with a line in the trace, when the file was left as it was: it cannot be opened, read
// (a link or anything else that is no regular file is not read) or replaced, or a row to be read
// has a field without any digit (or a number too big); `q` is then unchanged.
//
// `events` > 1 saves that many handled-file events at once (q their sums, each event with q1 = 1
// and q12 = 0; a report run's event is never one of them): the files end up as if each had been
// saved on its own, one after the other.
bool SaveStatistics(const std::string& file_name, bool daily, const LocalDateTime& today,
                    TStatisticValues& q, std::int64_t events = 1);

// The file-statistics handler of both programs: the event's quantities go to the daily file of
// the current month, then to the monthly file of the current year, both in `statistic_path`.
// Nothing happens when `statistic_path` is empty.
void UpdateFileStatistics(const std::string& statistic_path, const std::string& start_folder,
                          TKeepFileAction action, bool ziping, std::int64_t file_size,
                          std::int64_t archive_size);

// `events` events of `day` (see SaveStatistics) to the daily and the monthly file.
void SaveStatisticEvents(const std::string& statistic_path, const std::string& start_folder,
                         const LocalDateTime& day, TStatisticValues q, std::int64_t events);

}  // namespace bramble
