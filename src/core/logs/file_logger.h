#pragma once
// A log file that records are appended to: UTF-16LE lines ending in CR LF, no byte-order mark.
// Another process may append to the same file at the same time; each record goes in whole, in one
// write at the end of the file, through a handle kept open.
//
// The size of the file is not asked from the disk for every record: the writer counts its own
// appends and reads the real size again after every kSizeRecheckBytes of them, and whenever a
// caller needs the exact figure (SyncWithDisk), so the appends of another process are seen too.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/logs/log_record.h"
#include "platform/fs/shared_file.h"

namespace bramble {

inline constexpr std::int64_t kSizeRecheckBytes = 1 << 20;
// CR LF in UTF-16LE: the end of every record.
inline constexpr std::string_view kLogLineEnd{"\r\0\n\0", 4};

class TFileLogger {
 public:
  TFileLogger() = default;
  virtual ~TFileLogger();
  TFileLogger(const TFileLogger&) = delete;
  TFileLogger& operator=(const TFileLogger&) = delete;

  const std::string& FileName() const { return FFileName; }
  bool IsOpened() const { return isOpened; }

  // Appends `value` and CR LF at the current end of the file. False when the file is not open or
  // the write failed.
  virtual bool AddLog(std::u16string_view value);
  // The record's fields, each escaped on its own, joined by TAB.
  bool AddLog(const TLogRecord& record);

 protected:
  // Appends `bytes` (whole UTF-16LE lines) in one write at the end of the file. False when the
  // file is not open or the write failed.
  bool AppendLines(const std::string& bytes);
  // A new name closes the old file and opens the new one (created when missing).
  void SetFileName(const std::string& value);
  void OpenLogFile();
  void CloseLogFile();

  // The size as counted since the last look at the disk (see above); -1 when not open.
  std::int64_t FileSize();
  // Looks at the disk now: when the name no longer leads to the open file (another process
  // rolled it over or removed it) the name is opened again; then the real size is read.
  void SyncWithDisk();

  // One diagnostic line per failure streak, so a broken log folder does not flood the trace.
  void TraceFailure(std::string_view line);

 private:
  void EndTornRecord();

  bool isOpened = false;
  std::string FFileName;
  std::optional<SharedAppendFile> FLogFileStream;
  std::int64_t FKnownSize = 0;
  std::int64_t FBytesSinceSync = 0;
  bool FFailureTraced = false;
};

}  // namespace bramble
