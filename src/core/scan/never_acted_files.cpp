/*
 * Decides which files a run leaves alone whatever their age. IsNeverActedOn runs the cheap tests
 * first: the name tests, then the job's ignore patterns on the whole path. Only after those does
 * it read the file's head to see whether it is the job's own help file, and only when the job
 * creates one. Last, and only for a move that leaves shortcuts, it opens the file to see whether
 * it is one of its own shortcuts.
 */
#include "core/scan/never_acted_files.h"

#include "core/actions/internet_shortcut.h"
#include "core/jobs/keep_file_item.h"
#include "core/scan/help_file.h"
#include "core/text/text_utils.h"
#include "platform/fs/entry_ops.h"

namespace bramble {
namespace {

constexpr char kIconFileName[] = "BRAMBLESWEEPER.ICO";
// The sizeof count includes the terminating NUL, so a matching name has 19 characters. Index 14 is
// the character just after "BRAMBLESWEEPER". For example, "brambleSweeper7.ico" with index 14
// erased becomes "brambleSweeper.ico", which matches once upper-cased.
constexpr std::size_t kIconDigitIndex = 14;

bool IsOwnHelpFile(const TKeepFileItem& job, const FolderHandle& folder, const std::string& name,
                   const std::string& path) {
  // Name first, then the path where the job puts its help file, then the first
  // kHelpFileCompareBytes bytes. A file with the same name elsewhere, with other content, or whose
  // head cannot be read is treated like any other file.
  if (name != job.HelpFileName()) return false;
  if (HelpFilePath(job.StartFolder(), name) != path) return false;
  const auto head = ReadFileHead(folder, name, kHelpFileCompareBytes);
  return head && IsHelpFileContent(*head, HelpFileContent(job.HelpFileText()));
}

bool IsIgnoredByPattern(const TKeepFileItem& job, const std::string& path) {
  for (const auto& pattern : job.IgnoredFileListRegExp()) {
    // The first matching pattern decides; an empty pattern list ignores nothing.
    if (job.Patterns().Match(pattern, path)) return true;
  }
  return false;
}

}  // namespace

bool IsDesktopIni(const std::string& name) {
  return SameTextAscii(name, "DESKTOP.INI");
}

bool IsFolderIconFile(const std::string& name) {
  if (name.size() != sizeof kIconFileName) return false;  // one character longer than the name
  std::string without_digit = name;
  without_digit.erase(kIconDigitIndex, 1);
  return UpperCaseAscii(without_digit) == kIconFileName;
}

bool IsOwnShortcut(const FolderHandle& folder, const std::string& name) {
  TInternetShortcut shortcut;
  return ReadOwnShortcut(folder, name, shortcut);
}

bool IsNeverActedOn(const TKeepFileItem& job, const FolderHandle& folder, const std::string& name,
                    const std::string& path) {
  if (IsDesktopIni(name) || IsFolderIconFile(name)) return true;
  if (IsIgnoredByPattern(job, path)) return true;
  if (job.CreateHelpFile() && IsOwnHelpFile(job, folder, name, path)) return true;
  return job.DoIt() == TKeepFileAction::afMove && job.CreateShortcut() &&
         IsOwnShortcut(folder, name);
}

}  // namespace bramble
