#include "core/stats/record_file_statistic.h"

#include <exception>

#include "core/jobs/keep_file_item.h"
#include "core/logs/logger.h"
#include "core/stats/save_statistics.h"

namespace bramble {

void RecordFileStatistic(const Settings& settings, const TKeepFileItem& job, std::int64_t file_size,
                         std::int64_t archive_size) {
  try {
    UpdateFileStatistics(settings.StatisticPath, job.StartFolder(), job.DoIt(), job.Ziping(),
                         file_size, archive_size);
  } catch (const std::exception& e) {
    TLogger::getInstance().error("RecordFileStatistic(" + job.StartFolder() + ") - " + e.what());
  }
}

}  // namespace bramble
