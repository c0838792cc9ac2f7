#pragma once

#include "core/logs/log_record.h"

#include <cstdint>
#include <string>

#include "core/jobs/job_types.h"
#include "core/scan/scan_counters.h"

namespace bramble {

// The run's total record for the job's action, made now by the clock: "Report Total" with
// "<work folder> :: Found <count> old files, ( <size text> )" and "(Kept Folder)".
TLogRecord TotalRecordNow(TKeepFileAction action, const std::string& start_folder,
                          const TScanCounters& counters, std::int64_t total_size);

}  // namespace bramble
