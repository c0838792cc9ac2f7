#pragma once
// The records of a job's log: TAB-separated fields, date and time first, six or seven fields.
//
// Records keep their fields apart, UTF-8 text with the path bytes exactly as the file system gave
// them; the log file writer escapes TAB, CR and LF inside each field.

#include <string>
#include <string_view>

#include "core/logs/log_record.h"
#include "platform/time/clock.h"

namespace bramble {

// Action words, written exactly like this (also "Stoped").
inline constexpr std::string_view kRecordThreadStarted = "Thread Started.";
inline constexpr std::string_view kRecordThreadFinished = "Thread Finished.";
inline constexpr std::string_view kRecordThreadStoped = "Thread Stoped.";
inline constexpr std::string_view kRecordIncluded = "Included";
inline constexpr std::string_view kRecordIgnored = "Ignored";
inline constexpr std::string_view kRecordNotIncluded = "NOT Included";
inline constexpr std::string_view kRecordDeleteFolder = "Delete Folder";
inline constexpr std::string_view kRecordRecreateFolder = "Recreate Folder";
inline constexpr std::string_view kRecordReport = "Report";
inline constexpr std::string_view kRecordMoved = "Moved";
inline constexpr std::string_view kRecordMovedZip = "Moved & Zip";
inline constexpr std::string_view kRecordCopy = "Copy";
inline constexpr std::string_view kRecordCopyZip = "Copy & Zip";
inline constexpr std::string_view kRecordArchived = "Archived";
inline constexpr std::string_view kRecordDeleted = "Deleted";
inline constexpr std::string_view kRecordRecycleBin = "RecycleBin";
inline constexpr std::string_view kRecordCreateShortcut = "Create Shortcut";
inline constexpr std::string_view kRecordDeleteShortcut = "Delete Shortcut";
inline constexpr std::string_view kRecordError = "Error";

// Detail texts.
inline constexpr std::string_view kKeptFolder = "(Kept Folder)";
inline constexpr std::string_view kFolderNotFound = "Folder not found.";
inline constexpr std::string_view kCannotCreateFolder = "Cannot create folder.";
inline constexpr std::string_view kCannotRecreateFolder = "Cannot Recreate folder";
inline constexpr std::string_view kCannotOpenFolder = "Cannot open folder";
inline constexpr std::string_view kCannotWriteHelpFile = "Cannot write help file";
inline constexpr std::string_view kToFile = "to file ";
inline constexpr std::string_view kCannotMoveFile = "Cannot Move file";
inline constexpr std::string_view kCannotCopyFile = "Cannot Copy file";
inline constexpr std::string_view kCannotDeleteFile = "Cannot Delete file";
inline constexpr std::string_view kCannotMoveToRecycleBin = "Cannot Move to Recycle Bin";
inline constexpr std::string_view kCannotArchiveFile = "Cannot Archive file";
inline constexpr std::string_view kCannotCreateShortcut = "Cannot create Shortcut";

struct TLogRecordFields {
  std::string_view action = {};
  std::string_view subject = {};       // the path, or the text the record kind names
  std::string_view detail = {};        // destination, message, or empty
  std::string_view size = {};          // decimal byte count, or empty
  std::string_view archive_size = {};  // decimal byte count, or empty
};

// Seven fields: "date TAB time TAB action TAB subject TAB detail TAB size TAB archive size".
TLogRecord FormatLogRecord(const LocalDateTime& made, const TLogRecordFields& record);

// Six fields, the last two empty: "date TAB time TAB action TAB subject TAB TAB".
TLogRecord FormatShortLogRecord(const LocalDateTime& made, std::string_view action,
                                std::string_view subject);

// The same, made now by the clock.
TLogRecord LogRecordNow(const TLogRecordFields& record);
TLogRecord ShortLogRecordNow(std::string_view action, std::string_view subject);

}  // namespace bramble
