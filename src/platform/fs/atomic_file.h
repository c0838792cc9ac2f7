#pragma once
// Replacing a file the programs own so that a crash or a full disk leaves the old or the new
// content, never half of one.

#include <string>
#include <string_view>
#include <sys/types.h>

namespace bramble {

// Writes `content` to a temporary file beside `path` (in its folder opened as
// FolderHandle::OpenTrusted opens one, so that no link another user could change leads the file
// elsewhere; created exclusively, mode `mode`, named and locked as temp_entry.h says, so the next
// save clears what a killed one left), flushes it,
// renames it over `path` and flushes the folder. On failure the temporary file is removed, `path`
// is untouched and the error text says why; returns true on success.
bool WriteFileAtomically(const std::string& path, std::string_view content, mode_t mode,
                         std::string* error = nullptr);

// The whole content of a regular file, opened as OpenTrustedFile opens one (folder_handle.h);
// false when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::string& content);

// Removes the entry at `path` (a link itself, never its target) from its folder, opened as
// trusted; false when nothing was removed.
bool RemoveFileInTrustedFolder(const std::string& path);

// Creates the new file `path` (mode `mode`) in its folder, opened as trusted, for writing; an
// entry already there, a link too, is left alone. -1 with errno set on failure.
int CreateFileInTrustedFolder(const std::string& path, mode_t mode);

}  // namespace bramble
