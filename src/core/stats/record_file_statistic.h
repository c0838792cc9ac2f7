#pragma once
// The file-statistics handler a program binds to its jobs' OnFileStatistic.

#include <cstdint>

#include "core/settings/settings.h"

namespace bramble {

class TKeepFileItem;

// Adds one handled file (or a report run's totals) of `job` to the daily and monthly statistics
// files of its work folder in the settings' StatisticPath. Runs in the job's worker thread. The
// handled files of a run add up in memory and reach the files at most once a second, at a change
// of day and at FinishFileStatistics, ending up as if each had been saved on its own (a save
// rewrites both files whole, which per file would cost more than the file's own action). A file
// that cannot be updated loses the events quietly, as any background bookkeeping does.
void RecordFileStatistic(const Settings& settings, const TKeepFileItem& job, std::int64_t file_size,
                         std::int64_t archive_size);

// Saves what `job`'s run has added up so far; at the end of every run.
void FinishFileStatistics(const TKeepFileItem& job);

}  // namespace bramble
