#include "core/logs/keep_file_logger.h"

#include <algorithm>
#include <cmath>

#include "core/logs/log_cleanup.h"
#include "core/logs/log_file_names.h"
#include "core/logs/logger.h"
#include "core/text/codec.h"
#include "core/text/text_utils.h"
#include "core/time/date_time.h"
#include "platform/fs/file_times.h"
#include "platform/fs/file_utils.h"

namespace bramble {
namespace {

// What a record of `units` UTF-16 units is taken to add to the file when checking the limit.
std::int64_t CountedGrowth(std::size_t units) { return 4 * static_cast<std::int64_t>(units) + 1; }

// Midnight of the day one year and one day before `today` (Feb 29 steps back to Feb 28).
TDateTime YearAndDayBefore(const LocalDateTime& today) {
  LocalDateTime year_before{};
  year_before.year = today.year - 1;
  year_before.month = today.month;
  year_before.day = std::min(today.day, DaysInMonth(year_before.year, today.month));
  return EncodeDateTime(year_before) - 1;
}

SystemTime NextMidnight(const LocalDateTime& now) {
  const LocalDateTime today{now.year, now.month, now.day, 0, 0, 0, 0, 0};
  return FromLocal(DecodeDateTime(EncodeDateTime(today) + 1));
}

}  // namespace

TKeepFileLogger::TKeepFileLogger(std::string start_folder, const TLogSettings& settings,
                                 std::int64_t size_limit)
    : FStartFolder(std::move(start_folder)),
      FFolderKey(UpperCaseAscii(FStartFolder)),
      FSettings(settings),
      FSizeLimit(size_limit) {
  UpdateFileName();
}

void TKeepFileLogger::UpdateFileName() {
  if (FStartFolder.empty() || FSettings.LogPath.empty()) return;
  const LocalDateTime now = LocalNowFields();
  SetFileName(LogFileNameForDate(FSettings, FStartFolder, now));
  FNameDayEnd = NextMidnight(now);
}

// A logger lives as long as its jobs, for weeks in the service: a day or weekday file taken once
// at creation would collect every later day's records, and the weekday cleanup would empty it
// each new day. So the name moves on with the date.
void TKeepFileLogger::FollowTheDate() {
  if (EffectiveLoggingMode(FSettings.LoggingMode) == TLoggingMode::lmOneFile) return;
  if (GetClock().Now() >= FNameDayEnd) UpdateFileName();
}

bool TKeepFileLogger::AddLog(std::u16string_view value) {
  FollowTheDate();
  // A log folder made (or made again) after the logger was must not lose the records from then on.
  if (!IsOpened()) OpenLogFile();
  if (IsOpened()) {
    const std::int64_t growth = CountedGrowth(value.size());
    if (FileSize() + growth > FSizeLimit) {
      // The counted size may be stale either way: look at the disk before moving the file.
      SyncWithDisk();
      if (IsOpened() && FileSize() + growth > FSizeLimit) RollOver();
    }
  }
  return TFileLogger::AddLog(value);
}

bool TKeepFileLogger::AddLogs(std::span<const TLogRecord> records) {
  FollowTheDate();
  if (!IsOpened()) OpenLogFile();
  bool all_written = true;
  std::string pending;
  for (const TLogRecord& record : records) {
    const std::u16string line = LogRecordToUtf16(record);
    const std::int64_t growth = CountedGrowth(line.size());
    if (!IsOpened() || FileSize() + static_cast<std::int64_t>(pending.size()) + growth > FSizeLimit) {
      // The file may roll over before this record: what came before it goes first.
      if (!pending.empty()) all_written = AppendLines(pending) && all_written;
      pending.clear();
      all_written = AddLog(line) && all_written;
      continue;
    }
    pending += text::Utf16ToLeBytes(line);
    pending += kLogLineEnd;
  }
  if (!pending.empty()) all_written = AppendLines(pending) && all_written;
  return all_written;
}

void TKeepFileLogger::RollOver() {
  const LocalDateTime now = LocalNowFields();
  int index = 1;
  while (EntryExists(GetLogFileNameIndexed(FSettings, FStartFolder, now, index))) ++index;
  const std::string part = GetLogFileNameIndexed(FSettings, FStartFolder, now, index);
  CloseLogFile();
  // Only a file that was really moved away may be replaced by a new one: a failed move keeps
  // the full file and its records, and the next record tries again.
  const bool moved = RenameFile(FileName(), part);
  if (!moved && !FRollOverFailed) {
    TLogger::getInstance().error("TKeepFileLogger.AddLog() - cannot move " + FileName() + " to " +
                                 part + "; the file grows on");
  }
  FRollOverFailed = !moved;
  OpenLogFile();
}

void TKeepFileLogger::ClearOldLogFiles() {
  FollowTheDate();
  switch (EffectiveLoggingMode(FSettings.LoggingMode)) {
    case TLoggingMode::lmOneFile:
      CutOneFile();
      break;
    case TLoggingMode::lmDayFiles:
      DeleteOldDayFiles();
      break;
    case TLoggingMode::lmWeekdayFiles:
      EmptyStaleWeekdayFile();
      break;
  }
}

void TKeepFileLogger::CutOneFile() {
  if (FileName().empty()) return;
  const std::int64_t limit = std::max(FSettings.MaxLogSize, 0) * std::int64_t{1024};
  if (GetFileSize64(FileName()) <= limit) return;
  CutLogFromFront(FileName(), limit);
  SyncWithDisk();
}

void TKeepFileLogger::DeleteOldDayFiles() {
  if (FStartFolder.empty() || FSettings.LogPath.empty()) return;
  const TDateTime now = LocalNow();
  const TDateTime today = std::floor(now);
  const TDateTime keep_after = now - FSettings.MaxLogSize;
  for (TDateTime day = YearAndDayBefore(DecodeDateTime(today)); day <= today; day += 1) {
    const std::string name = LogFileNameForDate(FSettings, FStartFolder, DecodeDateTime(day));
    if (!EntryExists(name)) continue;
    if (!(keep_after > day)) break;
    // The file this logger writes stays, as an open file could not be deleted where the logs
    // were first kept; deleting it here would send the coming records nowhere.
    if (IsOpened() && name == FileName()) continue;
    RemoveFile(name);
  }
}

void TKeepFileLogger::EmptyStaleWeekdayFile() {
  if (FileName().empty()) return;
  FileTimes times;
  if (GetFileTimes(FileName(), times)) {
    if (FormatLogDate(ToLocal(times.last_write)) == FormatLogDate(LocalNowFields())) return;
    // Emptied in place rather than deleted: a process appending to it keeps a valid handle.
    EmptyLogFile(FileName());
  }
  if (IsOpened()) {
    SyncWithDisk();
  } else {
    OpenLogFile();
  }
}

}  // namespace bramble
