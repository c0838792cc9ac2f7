#pragma once
// Reading the job logs back into the log table, filtered by time, job and action.

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <optional>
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
  // Told of every log file refused as untrusted, with the line the trace got.
  std::function<void(const std::string& message)> Refused;
};

// The progress label: the file, then " (" read " / " size ")" as size texts.
std::string LogLoadProgressText(const std::string& log_file, std::int64_t done, std::int64_t size);
// Percent of the file read, 0..100 (100 for an empty file).
int LogLoadProgressPercent(std::int64_t done, std::int64_t size);

// The records of the chosen jobs' logs (`work_folders` in the job list's order) that pass the
// filters, each row checked, with a warning row after every file that had unreadable lines or could
// not be opened. "Today" comes from the clock. With `trusted_owner` a log that another user could
// have changed is refused as a whole (a warning row and a line in the trace): its rows would name
// files for that user's choosing.
TLogTable LoadLogTable(const TLogSettings& settings, const std::vector<std::string>& work_folders,
                       const TLogFilter& filter, const TLogLoadCallbacks& callbacks = {},
                       std::optional<uid_t> trusted_owner = std::nullopt);

// Whom the logs must belong to for the process that reads them: root, which acts on what they
// name, trusts only logs of its own; any other user is given nothing it could not do itself.
std::optional<uid_t> TrustedLogOwner();

}  // namespace bramble
