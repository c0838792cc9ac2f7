#pragma once
// Log table rows as a job run logged them, for the restore and report tests.

#include <fstream>
#include <sstream>
#include <string>

#include "core/logview/log_table.h"

namespace bramble::testing {

// A row from a record without its date and time: action, F4, F5, F6, F7 separated by TAB.
inline TLogRow RowOf(const std::string& record) {
  TLogRow row;
  std::size_t column = lcAction;
  std::size_t start = 0;
  while (column < kLogColumnCount) {
    const auto tab = record.find('\t', start);
    row.Cells[column] = record.substr(start, tab - start);
    if (tab == std::string::npos) break;
    start = tab + 1;
    column = column == lcAction ? lcFile : column + 1;
  }
  return row;
}

inline TLogRow RowOf(const std::string& action, const std::string& file,
                     const std::string& stored = {}) {
  TLogRow row;
  row[lcAction] = action;
  row[lcFile] = file;
  if (!stored.empty()) row[lcDestination] = std::string(kToFile) + stored;
  return row;
}

// A table of the rows, each marked.
inline TLogTable MarkedTable(const std::vector<TLogRow>& rows) {
  TLogTable table;
  table.Rows = rows;
  for (std::size_t i = 0; i < table.Rows.size(); ++i) table.ToggleMark(i);
  return table;
}

inline std::string Content(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

}  // namespace bramble::testing
