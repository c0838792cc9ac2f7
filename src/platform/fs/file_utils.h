#pragma once
// Small file-system helpers shared by the walk, the file actions and the logs. All are free
// functions without state, safe from any thread. File times live in platform/file_times.h.

#include <cstdint>
#include <string>

#include "platform/fs/file_times.h"

namespace bramble {

// Creates every missing folder of `path`, parents first; failures are silent. Trailing and doubled
// "/" are ignored, "/" always exists, a relative path is taken from the current directory (which
// is never changed). Links to folders on the way are followed: the path is one a user typed.
void ForceFolders(const std::string& path);

// True when `path` is a folder or a link to one.
bool FolderExists(const std::string& path);

// The OS folder that the walk never enters.
std::string GetWindowsFolder();

// The size from the entry itself (a link's own size); -1 when missing or a folder.
std::int64_t GetFileSize64(const std::string& path);

// Creates an empty file when nothing exists at `path`; never truncates, never writes through a
// link; a failure is ignored.
void CreateEmptyFile(const std::string& path);

// Read-only means the owner has no write permission. A link has no such attribute: it is never
// read-only, and clearing it leaves the target alone. ClearReadOnly adds u+w and is false when the
// entry is missing or its mode cannot be changed.
bool IsReadOnly(const std::string& path);
bool ClearReadOnly(const std::string& path);

}  // namespace bramble
