#include "core/logview/result_rows.h"

namespace bramble {

std::vector<TResultRow> ResultRows(const std::vector<std::string>& lines, std::string_view word) {
  std::vector<TResultRow> rows;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.empty()) continue;
    if (line.front() == '+') {
      rows.push_back({std::string(word) + " - OK", line.substr(1), {}});
    } else if (line.front() == '-') {
      // The error text belongs to this line, never read as a result of its own.
      rows.push_back({"Error", line.substr(1), i + 1 < lines.size() ? lines[++i] : std::string()});
    }
  }
  return rows;
}

}  // namespace bramble
