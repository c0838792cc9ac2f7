/*
 * Classifies rows by their action word, finds the file a row refers to, and keeps the marks in
 * step with the two counters of marked rows. CheckRow and ToggleMark are the only code here that
 * changes a mark. Each adjusts the counter of the row's kind whenever a "+" is added or removed.
 */
#include "core/logview/log_table.h"

#include <sys/stat.h>

namespace bramble {
namespace {

bool EntryExists(const std::string& path) {
  struct stat st {};
  // lstat counts a symbolic link as existing even when its target is gone; an empty path counts as
  // missing.
  return !path.empty() && ::lstat(path.c_str(), &st) == 0;
}

// Gives the counter of the row's kind, or null for information rows, which have no counter.
int* CounterOf(TLogTable& table, const TLogRow& row) {
  switch (LogRowKind(row[lcAction])) {
    case TLogRowKind::Restorable:
      return &table.MarkedRestorable;
    case TLogRowKind::Report:
      return &table.MarkedReport;
    case TLogRowKind::Information:
      return nullptr;
  }
  return nullptr;
}

}  // namespace

TLogRowKind LogRowKind(std::string_view action) {
  if (action == "Moved" || action == "Copy" || action == "Moved & Zip" || action == "Copy & Zip" ||
      action == "Archived") {
    return TLogRowKind::Restorable;
  }
  if (action == "Report") return TLogRowKind::Report;
  return TLogRowKind::Information;
}

bool IsMarkedOfKind(const TLogRow& row, TLogRowKind kind) {
  return row[lcMark] == kMarkMarked && LogRowKind(row[lcAction]) == kind;
}

std::string LogRowFile(const TLogRow& row) {
  switch (LogRowKind(row[lcAction])) {
    case TLogRowKind::Report:
      return row[lcFile];
    case TLogRowKind::Restorable: {
      const std::string& destination = row[lcDestination];
      // Only the length of kToFile is cut off; a destination no longer than it gives an empty
      // path, which counts as missing.
      return destination.size() > kToFile.size() ? destination.substr(kToFile.size())
                                                       : std::string();
    }
    case TLogRowKind::Information:
      return {};
  }
  return {};
}

void TLogTable::CheckRow(std::size_t index) {
  if (index >= Rows.size()) return;
  TLogRow& row = Rows[index];
  // Information rows never get "-", since they name no file to look for.
  if (LogRowKind(row[lcAction]) == TLogRowKind::Information) return;
  if (EntryExists(LogRowFile(row))) return;
  if (row[lcMark] == kMarkMarked) {
    if (int* counter = CounterOf(*this, row)) --*counter;
  }
  row[lcMark] = kMarkGone;
}

void TLogTable::ToggleMark(std::size_t index) {
  if (index >= Rows.size()) return;
  TLogRow& row = Rows[index];
  int* counter = CounterOf(*this, row);
  if (!counter) return;
  // A "-" row toggles to empty like a "+" row; CheckRow then puts the "-" back if its file is
  // still gone.
  if (row[lcMark].empty()) {
    row[lcMark] = kMarkMarked;
    ++*counter;
  } else {
    if (row[lcMark] == kMarkMarked) --*counter;
    row[lcMark].clear();
  }
  CheckRow(index);
}

}  // namespace bramble
