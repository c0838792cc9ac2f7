#pragma once
// The rows of the result window a restore or report batch ends with.

#include <string>
#include <string_view>
#include <vector>

namespace bramble {

struct TResultRow {
  std::string Result;  // the batch's word + " - OK", or "Error"
  std::string File;
  std::string Error;
};

// One row per result line: "+path" gives word + " - OK" | path | "", "-path" gives
// "Error" | path | the error text of the line after it (empty when the lines end there).
std::vector<TResultRow> ResultRows(const std::vector<std::string>& lines, std::string_view word);

}  // namespace bramble
