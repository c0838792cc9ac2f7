#include "core/scan/never_acted_files.h"

#include <ini.h>

#include "core/jobs/keep_file_item.h"
#include "core/scan/help_file.h"
#include "core/text/text_utils.h"
#include "platform/entry_changes.h"

namespace bramble {
namespace {

constexpr char kIconFileName[] = "BRAMBLESWEEPER.ICO";
constexpr std::size_t kIconDigitIndex = 14;
constexpr char kShortcutMark[] = "Moved by BrambleSweeper";
constexpr std::size_t kShortcutReadLimit = 64 * 1024;

bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() &&
         text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

struct ShortcutProgram {
  std::string value;
  bool found = false;
};

int TakeProgramKey(void* user, const char* section, const char* key, const char* value) {
  auto* program = static_cast<ShortcutProgram*>(user);
  if (!program->found && UpperCaseAscii(section) == "DESCRIPTION" &&
      UpperCaseAscii(key) == "PROGRAM") {
    program->value = value;
    program->found = true;
  }
  return 1;
}

bool IsOwnHelpFile(const TKeepFileItem& job, const FolderHandle& folder,
                   const std::string& folder_path, const std::string& name) {
  if (name != job.HelpFileName()) return false;
  if (HelpFilePath(job.StartFolder(), name) != folder_path + "/" + name) return false;
  const auto head = ReadFileHead(folder, name, kHelpFileCompareBytes);
  return head && IsHelpFileContent(*head, HelpFileContent(job.HelpFileText()));
}

bool IsIgnoredByPattern(const TKeepFileItem& job, const std::string& path) {
  for (const auto& pattern : job.IgnoredFileListRegExp()) {
    if (job.Patterns().Match(pattern, path)) return true;
  }
  return false;
}

}  // namespace

bool IsDesktopIni(const std::string& name) {
  return UpperCaseAscii(name) == "DESKTOP.INI";
}

bool IsFolderIconFile(const std::string& name) {
  if (name.size() != sizeof kIconFileName) return false;  // one character longer than the name
  std::string without_digit = name;
  without_digit.erase(kIconDigitIndex, 1);
  return UpperCaseAscii(without_digit) == kIconFileName;
}

bool IsOwnShortcut(const FolderHandle& folder, const std::string& name) {
  if (!EndsWith(UpperCaseAscii(name), ".URL")) return false;
  const auto head = ReadFileHead(folder, name, kShortcutReadLimit);
  if (!head) return false;
  ShortcutProgram program;
  ini_parse_string(head->bytes.c_str(), TakeProgramKey, &program);
  return program.found && program.value == kShortcutMark;
}

bool IsNeverActedOn(const TKeepFileItem& job, const FolderHandle& folder,
                    const std::string& folder_path, const std::string& name) {
  if (IsDesktopIni(name) || IsFolderIconFile(name)) return true;
  if (IsIgnoredByPattern(job, folder_path + "/" + name)) return true;
  if (job.CreateHelpFile() && IsOwnHelpFile(job, folder, folder_path, name)) return true;
  return job.DoIt() == TKeepFileAction::afMove && job.CreateShortcut() &&
         IsOwnShortcut(folder, name);
}

}  // namespace bramble
