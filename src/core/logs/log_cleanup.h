#pragma once
// Edits of whole log files for the size and age limits.

#include <cstdint>
#include <string>

namespace bramble {

// Cuts a UTF-16LE log file from the front so that at most `limit` bytes are left and they begin
// right after a line feed: from `limit` bytes before the end, the first LF unit ends the cut
// (the whole file goes when there is none). Works in place, so that an appending process keeps
// its handle, and takes along what is appended while it works; only a record appended in the
// moment between the last look at the size and the shortening could be lost. False when the file
// cannot be opened or edited.
bool CutLogFromFront(const std::string& path, std::int64_t limit);

// Empties the file in place under its lock. False when it cannot be opened or shortened.
bool EmptyLogFile(const std::string& path);

}  // namespace bramble
