/*
 * Keeps one logger per work folder. The list owns its loggers in a vector, in the order they were
 * added, and keeps a map from the upper-cased folder key to the first logger of that key, so
 * lookups do not scan the vector. The manager holds its mutex around each list use and counts the
 * registrations that share a logger. It passes appends, name queries and cleanups to the folder's
 * logger; with no logger it returns false, an empty name or nothing.
 */
#include "core/logs/keep_log_manager.h"

#include "core/text/text_utils.h"

namespace bramble {

TKeepFileLoggerList::TKeepFileLoggerList(const TLogSettings& settings, std::int64_t size_limit)
    : FSettings(settings), FSizeLimit(size_limit) {}

TKeepFileLogger& TKeepFileLoggerList::Add(const std::string& start_folder) {
  FItems.push_back(std::make_unique<TKeepFileLogger>(start_folder, FSettings, FSizeLimit));
  // try_emplace leaves an existing entry alone, so when two loggers share a key the map keeps
  // pointing at the earlier one.
  FByKey.try_emplace(FItems.back()->FolderKey(), FItems.back().get());
  return *FItems.back();
}

void TKeepFileLoggerList::Clear() {
  FByKey.clear();
  FItems.clear();
}

void TKeepFileLoggerList::Delete(const std::string& start_folder) {
  const int index = FindItem(start_folder);
  if (index >= 0) Delete(index);
}

void TKeepFileLoggerList::Delete(int index) {
  if (index < 0 || index >= Count()) return;
  const std::string key = Items(index).FolderKey();
  const auto first = FByKey.find(key);
  // This is decided before the erase, which destroys the logger. The map iterator stays valid
  // because the map is not touched until afterwards.
  const bool was_first = first != FByKey.end() && first->second == &Items(index);
  FItems.erase(FItems.begin() + index);
  if (!was_first) return;
  FByKey.erase(first);
  // A later logger of the same folder becomes the first.
  for (const auto& item : FItems) {
    // Scanning from the front picks the earliest remaining logger of the key, which keeps the
    // map's first-of-each-key rule.
    if (item->FolderKey() == key) {
      FByKey.emplace(key, item.get());
      break;
    }
  }
}

void TKeepFileLoggerList::Delete(const TKeepFileLogger& logger) {
  // Loggers mostly go in the order they came (a list cleared): the search starts at the front.
  for (int i = 0; i < Count(); ++i) {
    if (&Items(i) == &logger) return Delete(i);
  }
}

int TKeepFileLoggerList::FindItem(const std::string& start_folder) const {
  const TKeepFileLogger* logger = Find(start_folder);
  // A null result from Find ends the loop at once and gives -1; otherwise the map's pointer is
  // matched by address to get its index.
  for (int i = 0; logger != nullptr && i < Count(); ++i) {
    if (&Items(i) == logger) return i;
  }
  return -1;
}

TKeepFileLogger* TKeepFileLoggerList::Find(const std::string& start_folder) const {
  // Both sides are upper-cased ASCII, so "c:/Work" and "C:/WORK" find the same logger.
  const auto found = FByKey.find(UpperCaseAscii(start_folder));
  return found == FByKey.end() ? nullptr : found->second;
}

// FSettings is declared before FLoggers, so it is built first; the list and every logger it
// creates bind their references to this member.
TKeepLogManager::TKeepLogManager(TLogSettings settings, std::int64_t size_limit)
    : FSettings(std::move(settings)), FLoggers(FSettings, size_limit) {}

TKeepLogManager& TKeepLogManager::Instance() {
  static TKeepLogManager* const instance = new TKeepLogManager();
  return *instance;
}

TKeepFileLogger& TKeepLogManager::RegisterLogger(const std::string& start_folder) {
  std::lock_guard lock(FMutex);
  TKeepFileLogger* logger = FLoggers.Find(start_folder);
  // A new logger starts at count 1, so this first registration needs no increment.
  if (logger == nullptr) return FLoggers.Add(start_folder);
  logger->SetUsageCount(logger->UsageCount() + 1);
  return *logger;
}

void TKeepLogManager::UnregisterLogger(const std::string& start_folder) {
  std::lock_guard lock(FMutex);
  TKeepFileLogger* logger = FLoggers.Find(start_folder);
  if (logger == nullptr) return;
  logger->SetUsageCount(logger->UsageCount() - 1);
  // Deleted by address rather than by folder, so exactly this logger goes even when another one
  // has the same key.
  if (logger->UsageCount() == 0) FLoggers.Delete(*logger);
}

TKeepFileLogger* TKeepLogManager::GetLogger(const std::string& start_folder) const {
  return FLoggers.Find(start_folder);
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
