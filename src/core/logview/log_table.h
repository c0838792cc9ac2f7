#pragma once
// The job logs read back as a table: one row per record, nine columns as the Logs page shows
// them, a mark per row, and the two counters of marked rows the restore and report actions
// depend on. Plain data: the desktop program draws it, the command line prints it.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/scan/log_record.h"

namespace bramble {

enum TLogColumn : std::size_t {
  lcMark = 0,         // "", "+" marked, "-" its file is gone, "^" or "#" a warning row
  lcDate = 1,         // the record's date as the locale shows it
  lcTime = 2,         // the record's time as the locale shows it
  lcAction = 3,       // the action word
  lcArchiving = 4,    // not filled from the file
  lcFile = 5,         // F4: the file or folder the record is about
  lcDestination = 6,  // F5: for moved, copied and packed files "to file " + the target
  lcFileSize = 7,     // F6
  lcArchiveSize = 8,  // F7
};
inline constexpr std::size_t kLogColumnCount = 9;

inline constexpr std::string_view kMarkMarked = "+";
inline constexpr std::string_view kMarkGone = "-";
inline constexpr std::string_view kMarkWarning = "^";
inline constexpr std::string_view kMarkReadError = "#";
inline constexpr std::string_view kWarningAction = "Warning";

struct TLogRow {
  std::array<std::string, kLogColumnCount> Cells;
  // The record's date and time as read from the log, so that sorting by them needs no parsing of
  // the locale's texts; 0 for warning rows.
  double Moment = 0;

  std::string& operator[](TLogColumn column) { return Cells[column]; }
  const std::string& operator[](TLogColumn column) const { return Cells[column]; }
};

enum class TLogRowKind { Restorable, Report, Information };

// "Moved", "Copy", "Moved & Zip", "Copy & Zip", "Archived": restorable; "Report": report; any
// other word: information only.
TLogRowKind LogRowKind(std::string_view action);

// A row marked "+" whose action word is of `kind`: what the batches of that kind handle.
bool IsMarkedOfKind(const TLogRow& row, TLogRowKind kind);

// The file a row refers to: the file of a report row, the target of a restorable one (column 6
// without "to file "); empty for other rows.
std::string LogRowFile(const TLogRow& row);

struct TLogTable {
  // The records, without the title row and without the empty row the page keeps at the end.
  std::vector<TLogRow> Rows;
  int MarkedRestorable = 0;
  int MarkedReport = 0;

  void Clear() { *this = TLogTable{}; }
  // A row whose file no longer exists gets "-" (a "+" is taken off its counter first).
  void CheckRow(std::size_t index);
  // Marks an unmarked restorable or report row and empties the mark of any other one (a "+" taken
  // off its counter), then checks it; information rows stay as they are.
  void ToggleMark(std::size_t index);
};

}  // namespace bramble
