#pragma once
// Replacing a file the programs own so that a crash or a full disk leaves the old or the new
// content, never half of one.

#include <string>
#include <string_view>
#include <sys/types.h>

namespace bramble {

// Writes `content` to a temporary file beside `path` (created exclusively, mode `mode`, named and
// locked as temp_entry.h says, so the next save clears what a killed one left), flushes it,
// renames it over `path` and flushes the folder. On failure the temporary file is removed, `path`
// is untouched and the error text says why; returns true on success.
bool WriteFileAtomically(const std::string& path, std::string_view content, mode_t mode,
                         std::string* error = nullptr);

// The whole content of a file; false when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::string& content);

}  // namespace bramble
