#pragma once
// The Internet-shortcut file left where a moved file was, and the test that finds the ones whose
// moved file is gone.

#include <string>
#include <string_view>

#include "platform/fs/entry_ops.h"
#include "platform/fs/file_result.h"
#include "platform/fs/folder_handle.h"

namespace bramble {

// The mark that tells the system's own shortcuts from any other .url file.
inline constexpr std::string_view kShortcutProgramMark = "Moved by BrambleSweeper";
inline constexpr std::string_view kShortcutExtension = ".url";

// The three keys of a shortcut: [InternetShortcut] URL, [Description] Program and MovedFile.
struct TInternetShortcut {
  std::string URL;
  std::string Program;
  std::string MovedFile;
};

// The job settings that shape a shortcut's link.
struct TShortcutLinkRules {
  bool CreateShortcutForFolder = false;
  bool ChangeShortcutToURL = false;
  std::string Destination;
  std::string ShortcutURL;
};

// The shortcut of a moved file is named after it with ".url" appended.
std::string ShortcutNameFor(const std::string& source_name);
// True for names ending in ".url", ASCII letters folded.
bool IsShortcutFileName(std::string_view name);

// The link written for a file moved (or packed) to `moved_path`: the path itself, or its folder
// with a trailing "/" for CreateShortcutForFolder; with ChangeShortcutToURL the part after the
// destination goes behind ShortcutURL, joined by one "/".
std::string ShortcutLinkTarget(const std::string& moved_path, const TShortcutLinkRules& rules);

// Where a shortcut says its moved file is: the link turned back into a path under the
// destination for ChangeShortcutToURL, and MovedFile appended to a link that ends with "/".
std::string ShortcutMovedPath(const TInternetShortcut& shortcut, const TShortcutLinkRules& rules);

// The shortcut's text, from `existing` (the text of a file already there, whose other lines stay)
// or from nothing. False when a value holds a line break, which no INI line can carry. A value
// with a blank at either end, or in double quotes, is written in double quotes.
bool InternetShortcutText(const TInternetShortcut& shortcut, std::string_view existing,
                          std::string& text);
// The three keys as a reader finds them (first occurrence; sections and keys compare with ASCII
// letters folded; one pair of double quotes around a value is taken off); missing keys are empty.
TInternetShortcut ParseInternetShortcut(std::string_view text);

// Writes the shortcut `shortcut_name` into `folder` for a file moved to `moved_path`: URL from
// the rules, Program the mark, MovedFile the moved file's (or archive's) name. One of the system's
// own shortcuts already there keeps its other lines; anything else there (another program's .url
// file, a link, a program carrying the mark) is left alone and the result is EEXIST. The file is
// always a new one of mode 0644 under the umask, given to the owner and group of `moved_file`
// (as the walk found it) where the process may give files away, and written whole or not at
// all. EINVAL for names with line breaks, which no INI line can hold.
FileResult WriteInternetShortcut(const FolderHandle& folder, const std::string& shortcut_name,
                                 const std::string& moved_path, const TShortcutLinkRules& rules,
                                 const EntryInfo& moved_file);

// Reads the .url file `name` of `folder` into `shortcut`; true when it is one of the system's own:
// a plain file as the system writes them (a regular file of one name, no execute or set-ID bits)
// carrying the mark.
bool ReadOwnShortcut(const FolderHandle& folder, const std::string& name,
                     TInternetShortcut& shortcut);

enum class TShortcutState {
  kNotOurs,  // not a .url file, unreadable, or without the system's mark
  kAlive,    // ours, and its moved file is there (or it cannot be told)
  kDead,     // ours, and nothing is at the moved file's place
};

// The dead-shortcut test of one entry of a walked folder. Only a shortcut exactly as the system
// writes it is judged, and its moved file is looked for only below rules.Destination, through no
// link: without a destination no shortcut is dead.
TShortcutState CheckShortcut(const FolderHandle& folder, const std::string& name,
                             const TShortcutLinkRules& rules);

}  // namespace bramble
