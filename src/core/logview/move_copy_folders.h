#pragma once
// What the "Copy to ..." / "Move to ..." window offers and accepts for the report files.

#include <string>
#include <vector>

namespace bramble {

// The leading parts of `file`'s path that are the work folder of a job (the letters a-z compared
// without case), each spelt as in `file` so that the part below it can be cut off exactly; sorted,
// each once.
std::vector<std::string> WorkFoldersOfFile(const std::string& file,
                                           const std::vector<std::string>& work_folders);

// OK of the window counts only with both folders given (blanks alone give none).
bool MoveCopyFoldersGiven(const std::string& work_folder, const std::string& destination);

}  // namespace bramble
