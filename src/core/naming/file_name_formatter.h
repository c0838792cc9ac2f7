#pragma once
// Destination file names: a formatter is a template whose tokens in angle brackets stand for parts
// of the file's name and path, the moment of the run, environment variables and folder names. Only
// "/" separates folders (a file name may hold "\"); a "\" in a formatter's own text is read as "/",
// so formatters typed the old way keep their folders.

#include <string>
#include <string_view>

namespace bramble {

// Expands `formatter` for `file_name` (the planned target of a file). `work_folder` is what
// <work.folder> gives; <file.path> is the folder part of `file_name` less as many leading
// characters as `dest_folder` has. Unknown tokens and a "<" that is never closed give nothing;
// the date and time are taken once, from the system's clock. Never throws.
std::string ExpandFileNameFormatter(std::string_view work_folder, std::string_view dest_folder,
                                    std::string_view file_name, std::string_view formatter);

// True when `path` cannot be a destination path: it is not absolute (does not begin with "/") or
// it holds one of the characters * ? " < > | that a formatter leaves only when something is wrong.
bool IsBadFormattedPath(std::string_view path);

}  // namespace bramble
