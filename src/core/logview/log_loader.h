#pragma once
// Reading the job logs back into the log table, filtered by time, job and action.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/logs/log_settings.h"
#include "core/logview/log_filter.h"
#include "core/logview/log_table.h"

namespace bramble {

struct TLogLoadCallbacks {
  // After every line: the file being read, the bytes read of it so far and its size.
  std::function<void(const std::string& log_file, std::int64_t done, std::int64_t size)> Progress;
  // Asked after every line; true stops the load, keeping the rows read so far.
  std::function<bool()> Cancelled;
};

// The progress label: the file, then " (" read " / " size ")" as size texts.
std::string LogLoadProgressText(const std::string& log_file, std::int64_t done, std::int64_t size);
// Percent of the file read, 0..100 (100 for an empty file).
int LogLoadProgressPercent(std::int64_t done, std::int64_t size);

// The records of the chosen jobs' logs (`work_folders` in the job list's order) that pass the
// filters, each row checked, with a warning row after every file that had unreadable lines or could
// not be opened. "Today" comes from the clock.
TLogTable LoadLogTable(const TLogSettings& settings, const std::vector<std::string>& work_folders,
                       const TLogFilter& filter, const TLogLoadCallbacks& callbacks = {});

}  // namespace bramble
