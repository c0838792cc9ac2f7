#pragma once
// Files a run never acts on, whatever their age: the folder marking's "desktop.ini" and icon
// files, files an ignore pattern names, the job's own help file and the shortcuts left in place
// of moved files.

#include <string>

#include "platform/fs/folder_handle.h"

namespace bramble {

class TKeepFileItem;

// "desktop.ini" in any case of the ASCII letters.
bool IsDesktopIni(const std::string& name);

// A name that, with its 15th character taken out, is "BrambleSweeper.ico" (ASCII letters folded).
bool IsFolderIconFile(const std::string& name);

// A ".url" file whose [Description] Program is "Moved by BrambleSweeper".
bool IsOwnShortcut(const FolderHandle& folder, const std::string& name);

// The file `name` of `folder` (its whole path `path`) is one of the above for `job`: the help file
// only when the job keeps one, the shortcuts only for a move with shortcuts.
bool IsNeverActedOn(const TKeepFileItem& job, const FolderHandle& folder, const std::string& name,
                    const std::string& path);

}  // namespace bramble
