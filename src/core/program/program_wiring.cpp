/*
 * Holds the start-up steps shared by every program: locale and trace setup, settings loading,
 * installing process-wide hooks, preparing the folders and language, and wiring a job manager's
 * log and statistics callbacks. StartProgramSettings comes first, and its result feeds the other
 * calls.
 */
#include "core/program/program_wiring.h"

#include <algorithm>
#include <clocale>
#include <filesystem>
#include <system_error>

#include "core/control/keep_files.h"
#include "core/control/process_main_loop.h"
#include "core/logs/keep_log_manager.h"
#include "core/logs/log_settings.h"
#include "core/logs/logger.h"
#include "core/settings/runtime_settings.h"
#include "core/scan/log_record.h"
#include "core/stats/record_file_statistic.h"
#include "core/text/language.h"

namespace bramble {
namespace {

void Trace(const std::string& line) { TLogger::getInstance().debug(line); }

// An empty path is skipped. The error_code overload never throws, and a folder that already exists
// is not an error.
void CreateMissingFolder(const std::string& folder) {
  if (folder.empty()) return;
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) Trace("PrepareForRuns() - cannot create " + folder + ": " + error.message());
}

}  // namespace

SettingsLoad StartProgramSettings(ProgramKind kind, const SettingsLocation& location,
                                  const std::string& program_folder) {
  // An empty locale name selects the one set by the environment.
  std::setlocale(LC_ALL, "");
  // The trace is switched on before the settings load, so the load itself can be traced.
  TLogger::SetTracingEnabled(ReadStartLogger(location) == 1);
  return LoadSettings(kind, location, program_folder);
}

void InstallProgramHooks(const Settings& settings, MainLoop& loop) {
  InstallRuntimeSettings(settings);
  TKeepLogManager::Instance().SetSettings(LogSettingsFrom(settings));
  SetMainLoop(&loop);
}

void PrepareForRuns(const Settings& settings) {
  CreateMissingFolder(settings.LogPath);
  CreateMissingFolder(settings.StatisticPath);
  try {
    // An unreadable language file falls back to the built-in texts. A system_error is only traced,
    // and the language stays as it was.
    if (!LoadLanguageFile(settings.Language)) ResetLanguageToBuiltIn();
  } catch (const std::system_error& error) {
    Trace(std::string("PrepareForRuns() - language: ") + error.what());
  }
}

void BindJobEvents(TKeepFiles& manager, TLogAdding also) {
  // The last record of every run: what the run added up reaches the statistics files.
  const auto ends_run = [](const TLogRecord& record) {
    // The size check guards the index; a record with three or fewer fields never ends a run.
    return record.Fields.size() > 2 && record.Fields[2] == kRecordThreadFinished;
  };
  manager.OnWriteLog = [ends_run](TKeepFileItem& job, const TLogRecord& record) {
    job.AddLog(record);
    if (ends_run(record)) FinishFileStatistics(job);
  };
  manager.OnWriteLogs = [ends_run](TKeepFileItem& job, std::span<const TLogRecord> records) {
    job.AddLogs(records);
    // A batch finishes the statistics once, however many of its records end a run.
    if (std::any_of(records.begin(), records.end(), ends_run)) FinishFileStatistics(job);
  };
  manager.OnAddLog = std::move(also);
  manager.OnFileStatistic = [](TKeepFileItem& job, std::int64_t file_size,
                               std::int64_t archive_size) {
    RecordFileStatistic(*RuntimeSettings(), job, file_size, archive_size);
  };
}

}  // namespace bramble
