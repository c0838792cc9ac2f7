#pragma once
// One record of a job log: its fields in order (date, time, action, subject, detail, size and,
// in seven-field records, archive size), each as UTF-8 text or the exact bytes of a path.
//
// The fields stay apart up to the file: a TAB, CR or LF inside a file name cannot be told from a
// separator in a joined line, so the writer escapes each field on its own (the codec turns them
// into U+DC09, U+DC0D, U+DC0A, and a byte that is not UTF-8 into U+DC80 + byte) and joins the
// fields with real TABs. Reading the line back with Utf16ToUtf8 per field gives the same bytes.

#include <string>
#include <string_view>
#include <vector>

namespace bramble {

struct TLogRecord {
  std::vector<std::string> Fields;

  // The fields joined by TAB, for the trace and the last-actions panel.
  std::string Text() const;

  friend bool operator==(const TLogRecord&, const TLogRecord&) = default;
};

// A seven-field record (six TABs) stamped with the clock's local date and time; empty fields are
// written as empty text, so a record without archive size ends with a TAB.
TLogRecord MakeLogRecord(std::string_view action, std::string_view subject,
                         std::string_view detail = {}, std::string_view size = {},
                         std::string_view archive_size = {});

// A six-field record (five TABs, the last two fields empty): "Create Shortcut",
// "Delete Shortcut", "Ignored", "Included", "NOT Included".
TLogRecord MakeShortLogRecord(std::string_view action, std::string_view subject);

// A record from a line already joined by TAB. Only for texts that cannot hold a TAB inside a
// field: a name with a TAB would be split in two here.
TLogRecord LogRecordFromText(std::string_view line);

// The line as written to the file, without its CR LF.
std::u16string LogRecordToUtf16(const TLogRecord& record);

// A line of a log file (without CR LF) split into its fields.
TLogRecord LogRecordFromUtf16(std::u16string_view line);

}  // namespace bramble
