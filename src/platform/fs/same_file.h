#pragma once
// The same-file test of the free-name rule: two entries hold the same file when they have the
// same size and the same content, byte for byte.

#include <string>

#include "platform/fs/file_result.h"
#include "platform/fs/folder_handle.h"

namespace bramble {

// Sets `same`. Files are read without making them young (O_NOATIME where allowed, access times
// put back otherwise; the last-write time is never touched, so a change made meanwhile stays
// visible). Two links are the same when their texts are; a link and a file never are. Anything
// else (folders, devices) is never the same. A failure to read gives the error and `same` false.
FileResult CompareEntries(const FolderHandle& folder_a, const std::string& name_a,
                          const FolderHandle& folder_b, const std::string& name_b, bool& same);

}  // namespace bramble
