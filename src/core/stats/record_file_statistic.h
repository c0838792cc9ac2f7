#pragma once
// The file-statistics handler a program binds to its jobs' OnFileStatistic.

#include <cstdint>

#include "core/settings/settings.h"

namespace bramble {

class TKeepFileItem;

// Adds one handled file (or a report run's totals) of `job` to the daily and monthly statistics
// files of its work folder in the settings' StatisticPath. Runs in the job's worker thread; a
// file that cannot be updated loses the event quietly, as any background bookkeeping does.
void RecordFileStatistic(const Settings& settings, const TKeepFileItem& job, std::int64_t file_size,
                         std::int64_t archive_size);

}  // namespace bramble
