#pragma once
// The loggers of all work folders: one logger, and so one log file, per work folder, shared by
// every job with that folder (folders compared with the ASCII letters upper-cased only).
// Workers append their records themselves, so every call takes the manager's lock; loggers are
// registered and removed on the main thread, never while a job of their folder runs.

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/logs/keep_file_logger.h"
#include "core/logs/log_record.h"
#include "core/logs/log_settings.h"

namespace bramble {

class TKeepFileLoggerList {
 public:
  // The loggers created by Add read `settings`, which must outlive the list.
  explicit TKeepFileLoggerList(const TLogSettings& settings,
                               std::int64_t size_limit = kMaxLogFileSize);
  TKeepFileLoggerList(const TKeepFileLoggerList&) = delete;
  TKeepFileLoggerList& operator=(const TKeepFileLoggerList&) = delete;

  // Appends a new logger with usage count 1.
  TKeepFileLogger& Add(const std::string& start_folder);
  void Clear();
  void Delete(const std::string& start_folder);
  void Delete(int index);
  // Index of the first logger of the same folder, -1 when none.
  int FindItem(const std::string& start_folder) const;
  // The first logger of the same folder, looked up by its key: lists of many thousand jobs
  // register their loggers in linear time.
  TKeepFileLogger* Find(const std::string& start_folder) const;
  void Delete(const TKeepFileLogger& logger);

  int Count() const { return static_cast<int>(FItems.size()); }
  TKeepFileLogger& Items(int index) const { return *FItems[static_cast<std::size_t>(index)]; }

 private:
  const TLogSettings& FSettings;
  std::int64_t FSizeLimit;
  std::vector<std::unique_ptr<TKeepFileLogger>> FItems;
  std::unordered_map<std::string, TKeepFileLogger*> FByKey;  // the first logger of each key
};

class TKeepLogManager {
 public:
  explicit TKeepLogManager(TLogSettings settings = {}, std::int64_t size_limit = kMaxLogFileSize);
  TKeepLogManager(const TKeepLogManager&) = delete;
  TKeepLogManager& operator=(const TKeepLogManager&) = delete;

  // The process-wide manager. Never destroyed: every append is written through at once, so
  // nothing is lost at exit, and jobs destroyed late may still look their logger up.
  static TKeepLogManager& Instance();

  // Mode and MaxLogSize apply to every logger from now on; LogPath only to loggers created later
  // (a logger keeps the name it got when it was created).
  void SetSettings(const TLogSettings& settings) {
    std::lock_guard lock(FMutex);
    FSettings = settings;
  }
  TLogSettings Settings() const {
    std::lock_guard lock(FMutex);
    return FSettings;
  }

  // The folder's logger with its usage count raised, or a new one with count 1.
  TKeepFileLogger& RegisterLogger(const std::string& start_folder);
  // Lowers the usage count; at zero the logger is closed and removed. Unknown folders are ignored.
  void UnregisterLogger(const std::string& start_folder);
  TKeepFileLogger* GetLogger(const std::string& start_folder) const;
  const TKeepFileLoggerList& Loggers() const { return FLoggers; }

  // What a job does with its work folder: append a record (false when no logger is registered
  // or nothing was written), the log file's name ("" when none), the limits of the logging mode.
  bool AddLog(const std::string& start_folder, const TLogRecord& record);
  bool AddLogs(const std::string& start_folder, std::span<const TLogRecord> records);
  std::string GetLogFileName(const std::string& start_folder) const;
  void ClearOldLogFiles(const std::string& start_folder);

 private:
  mutable std::mutex FMutex;
  TLogSettings FSettings;  // the loggers refer to it
  TKeepFileLoggerList FLoggers;
};

}  // namespace bramble
