#include "core/logs/keep_log_manager.h"

#include "core/text/text_utils.h"

namespace bramble {

TKeepFileLoggerList::TKeepFileLoggerList(const TLogSettings& settings, std::int64_t size_limit)
    : FSettings(settings), FSizeLimit(size_limit) {}

TKeepFileLogger& TKeepFileLoggerList::Add(const std::string& start_folder) {
  FItems.push_back(std::make_unique<TKeepFileLogger>(start_folder, FSettings, FSizeLimit));
  return *FItems.back();
}

void TKeepFileLoggerList::Clear() {
  FItems.clear();
}

void TKeepFileLoggerList::Delete(const std::string& start_folder) {
  const int index = FindItem(start_folder);
  if (index >= 0) Delete(index);
}

void TKeepFileLoggerList::Delete(int index) {
  if (index < 0 || index >= Count()) return;
  FItems.erase(FItems.begin() + index);
}

int TKeepFileLoggerList::FindItem(const std::string& start_folder) const {
  const std::string key = UpperCaseAscii(start_folder);
  for (int i = 0; i < Count(); ++i) {
    if (Items(i).FolderKey() == key) return i;
  }
  return -1;
}

TKeepLogManager::TKeepLogManager(TLogSettings settings, std::int64_t size_limit)
    : FSettings(std::move(settings)), FLoggers(FSettings, size_limit) {}

TKeepLogManager& TKeepLogManager::Instance() {
  static TKeepLogManager* const instance = new TKeepLogManager();
  return *instance;
}

TKeepFileLogger& TKeepLogManager::RegisterLogger(const std::string& start_folder) {
  std::lock_guard lock(FMutex);
  const int index = FLoggers.FindItem(start_folder);
  if (index < 0) return FLoggers.Add(start_folder);
  TKeepFileLogger& logger = FLoggers.Items(index);
  logger.SetUsageCount(logger.UsageCount() + 1);
  return logger;
}

void TKeepLogManager::UnregisterLogger(const std::string& start_folder) {
  std::lock_guard lock(FMutex);
  const int index = FLoggers.FindItem(start_folder);
  if (index < 0) return;
  TKeepFileLogger& logger = FLoggers.Items(index);
  logger.SetUsageCount(logger.UsageCount() - 1);
  if (logger.UsageCount() == 0) FLoggers.Delete(index);
}

TKeepFileLogger* TKeepLogManager::GetLogger(const std::string& start_folder) const {
  const int index = FLoggers.FindItem(start_folder);
  return index < 0 ? nullptr : &FLoggers.Items(index);
}

bool TKeepLogManager::AddLog(const std::string& start_folder, const TLogRecord& record) {
  std::lock_guard lock(FMutex);
  TKeepFileLogger* logger = GetLogger(start_folder);
  return logger != nullptr && logger->AddLog(record);
}

bool TKeepLogManager::AddLogs(const std::string& start_folder, std::span<const TLogRecord> records) {
  std::lock_guard lock(FMutex);
  TKeepFileLogger* logger = GetLogger(start_folder);
  return logger != nullptr && logger->AddLogs(records);
}

std::string TKeepLogManager::GetLogFileName(const std::string& start_folder) const {
  std::lock_guard lock(FMutex);
  const TKeepFileLogger* logger = GetLogger(start_folder);
  return logger != nullptr ? logger->FileName() : std::string();
}

void TKeepLogManager::ClearOldLogFiles(const std::string& start_folder) {
  std::lock_guard lock(FMutex);
  if (TKeepFileLogger* logger = GetLogger(start_folder)) logger->ClearOldLogFiles();
}

}  // namespace bramble
