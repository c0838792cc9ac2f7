#include "core/program/program_wiring.h"

#include <clocale>

#include "core/control/keep_files.h"
#include "core/control/process_main_loop.h"
#include "core/logs/keep_log_manager.h"
#include "core/logs/log_settings.h"
#include "core/logs/logger.h"
#include "core/settings/runtime_settings.h"
#include "core/stats/record_file_statistic.h"

namespace bramble {

SettingsLoad StartProgramSettings(ProgramKind kind, const SettingsLocation& location,
                                  const std::string& program_folder) {
  std::setlocale(LC_ALL, "");
  TLogger::SetTracingEnabled(ReadStartLogger(location) == 1);
  return LoadSettings(kind, location, program_folder);
}

void InstallProgramHooks(const Settings& settings, MainLoop& loop) {
  InstallRuntimeSettings(settings);
  TKeepLogManager::Instance().SetSettings(LogSettingsFrom(settings));
  SetMainLoop(&loop);
}

void BindJobEvents(TKeepFiles& manager, TLogAdding also) {
  manager.OnAddLog = [also = std::move(also)](TKeepFileItem& job, const TLogRecord& record) {
    job.AddLog(record);
    if (also) also(job, record);
  };
  manager.OnFileStatistic = [](TKeepFileItem& job, std::int64_t file_size,
                               std::int64_t archive_size) {
    RecordFileStatistic(*RuntimeSettings(), job, file_size, archive_size);
  };
}

}  // namespace bramble
