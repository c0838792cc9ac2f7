#pragma once
// The error log packed for the report mail.

#include <string>

namespace bramble {

// Packs `log_path` into `log_path` + ".zip", one entry under the log's bare name; a file of
// that name is replaced. False, with no archive left behind, when packing fails.
bool PackErrorLog(const std::string& log_path, std::string& archive_path);

}  // namespace bramble
