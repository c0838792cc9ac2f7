#pragma once
// The tail of a job's log shown under the job list: its last records as rows of the log table.

#include <string>
#include <vector>

#include "core/logview/log_table.h"

namespace bramble {

// The rows of the last `kilobytes` KB of `log_file` (the whole file when it is smaller), starting
// after the first LF in that stretch. The first two unreadable lines each give a "#" row and raise
// event 476, the third a "^" row and event 477, later ones are dropped. Fewer than two rows (or no
// readable file) give none: the panel shows its titles only.
std::vector<TLogRow> LoadLastActions(const std::string& log_file, int kilobytes);

}  // namespace bramble
