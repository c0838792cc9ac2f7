#pragma once
// The help text file a job keeps in its work folder, and how the walk knows it again.

#include <string>
#include <vector>

#include "platform/fs/entry_ops.h"
#include "platform/fs/file_result.h"
#include "platform/fs/folder_handle.h"

namespace bramble {

// The file's content: every line ended by CR LF, the bytes as they stand.
std::string HelpFileContent(const std::vector<std::string>& lines);

// The work folder, a "/" unless it ends with one, and the file name.
std::string HelpFilePath(const std::string& start_folder, const std::string& file_name);

// Writes the help file `name` into the open work folder, replacing whatever file is there (a link
// there is replaced, never followed). A name that is not a plain entry name is refused.
FileResult WriteHelpFile(const FolderHandle& folder, const std::string& name,
                         const std::vector<std::string>& lines);

// The first bytes of a file are the help text when they equal its beginning and the file is no
// longer than the text; an empty file passes.
inline constexpr std::size_t kHelpFileCompareBytes = 16384;
bool IsHelpFileContent(const FileHead& head, const std::string& content);

}  // namespace bramble
