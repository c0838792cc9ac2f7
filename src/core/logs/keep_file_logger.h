#pragma once
// The log file of one work folder, shared by every job with that folder (see TKeepLogManager).

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/logs/file_logger.h"
#include "core/logs/log_settings.h"
#include "platform/time/clock.h"

namespace bramble {

class TKeepFileLogger : public TFileLogger {
 public:
  // Takes its file name from `settings` (LogPath and the mode, for the current moment); in the
  // day and weekday modes the name moves on to the new date at the first append or cleanup of a
  // day. `settings` is read again by every append and cleanup and must outlive the logger.
  // `size_limit` is where a file rolls over; only tests pass another value.
  TKeepFileLogger(std::string start_folder, const TLogSettings& settings,
                  std::int64_t size_limit = kMaxLogFileSize);

  std::uint32_t UsageCount() const { return FUsageCount; }
  void SetUsageCount(std::uint32_t value) { FUsageCount = value; }
  const std::string& StartFolder() const { return FStartFolder; }
  // The folder as the folder comparison sees it (ASCII letters upper-cased).
  const std::string& FolderKey() const { return FFolderKey; }

  using TFileLogger::AddLog;
  // Rolls the file over first when it would pass the size limit with this record.
  bool AddLog(std::u16string_view value) override;
  // The records in order, as AddLog one by one would write them, in as few writes as the roll-over
  // allows. False when one of them could not be written.
  bool AddLogs(std::span<const TLogRecord> records);

  // Names the file for the current moment when both the folder and LogPath are set.
  void UpdateFileName();

  // Applies the limits of the logging mode: 0 cuts the file from the front to MaxLogSize KB,
  // 1 deletes the day files older than MaxLogSize days, 2 empties a file last written on
  // another date. Failures are ignored.
  void ClearOldLogFiles();

 private:
  void FollowTheDate();
  void RollOver();
  void CutOneFile();
  void DeleteOldDayFiles();
  void EmptyStaleWeekdayFile();

  std::uint32_t FUsageCount = 1;
  std::string FStartFolder;
  std::string FFolderKey;
  const TLogSettings& FSettings;
  std::int64_t FSizeLimit;
  bool FRollOverFailed = false;
  SystemTime FNameDayEnd = SystemTime::max();  // the next local midnight after naming
};

}  // namespace bramble
