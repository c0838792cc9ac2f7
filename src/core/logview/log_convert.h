#pragma once
// Converting job logs of the older format (text, "*.log") in the log folder to the current one
// (UTF-16LE with a byte-order mark, "*.v214.log").

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace bramble {

struct TLogConversionControl {
  std::function<bool()> cancel;  // asked between pieces of a file; true ends the conversion
  // The file being converted and how much of it is read.
  std::function<void(const std::string& file, std::int64_t read, std::int64_t size)> progress;
};

struct TLogConversion {
  int converted = 0;
  int kept = 0;  // a current-format file of the same name exists: the old file stays
  std::vector<std::string> errors;  // "Converting Log file Error: " and why; the old file stays
  bool cancelled = false;
};

// Converts every old-format log file of `log_path` whose new name is still free. A converted file
// keeps the old file's times (the log cleanup reads them) and the old file is deleted only after
// the new one is complete and in place; a cancelled or failed file leaves no partial new file.
// An empty current-format file counts as free (a job's logger makes it, empty, as soon as the
// job is loaded): the old lines go into it in place, so its logger goes on writing after them.
TLogConversion ConvertOldLogs(const std::string& log_path, const TLogConversionControl& control = {});

// "X.log" -> "X.v214.log".
std::string ConvertedLogName(const std::string& old_name);

}  // namespace bramble
