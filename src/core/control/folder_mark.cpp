#include "core/control/folder_mark.h"

#include <algorithm>

#include "core/actions/ini_text.h"
#include "core/text/ini_reader.h"
#include "platform/fs/entry_ops.h"
#include "platform/fs/entry_reader.h"
#include "platform/fs/entry_writer.h"
#include "platform/process/process_umask.h"

namespace bramble {
namespace {

constexpr char kSettingsSection[] = ".ShellClassInfo";
constexpr std::size_t kLargestSettings = 64 * 1024;
constexpr std::size_t kLargestIcon = 1024 * 1024;
// Read-only is what keeps Explorer's users from editing the marks; here, no write bit.
constexpr mode_t kMarkMode = 0444;

// The whole of a regular file, not more than `max_size` bytes, together with the file read.
std::optional<EntryReader> ReadWholeEntry(const FolderHandle& folder, const std::string& name,
                                          std::size_t max_size, std::string& content) {
  FileResult opened;
  auto file = EntryReader::Open(folder, name, opened);
  if (!file || file->Opened().size > max_size) return std::nullopt;
  content.resize(file->Opened().size);
  std::size_t done = 0;
  while (done < content.size()) {
    const std::int64_t got = file->ReadAt(content.data() + done, content.size() - done, done);
    if (got <= 0) return std::nullopt;
    done += static_cast<std::size_t>(got);
  }
  if (!file->CheckUnchanged().ok()) return std::nullopt;
  return file;
}

bool IsOwnSettingsText(std::string_view text) {
  std::optional<std::string> info_tip;
  ForEachIniValue(
      text, [&](std::string_view section, std::string_view key, std::string_view value) {
        if (!info_tip && SameIniName(section, kSettingsSection) && SameIniName(key, "InfoTip"))
          info_tip = std::string(value);
      });
  if (!info_tip) return false;
  // Blanks around a value are not part of it: a tooltip of no job descriptions reads back
  // without the blank that ends the start.
  const std::string_view start = kFolderInfoTipStart.substr(0, kFolderInfoTipStart.size() - 1);
  return *info_tip == start || info_tip->starts_with(kFolderInfoTipStart);
}

bool IsProgramIcon(const std::string& content, const TProgramIcons& icons) {
  return std::any_of(icons.begin(), icons.end(),
                     [&](const auto& icon) { return icon && !icon->empty() && *icon == content; });
}

// The file is judged by what was read from it, and deleted only while that very file, unchanged,
// still stands under the name.
template <class IsOurs>
void DeleteIfOurs(const FolderHandle& folder, const std::string& name, std::size_t max_size,
                  IsOurs is_ours) {
  std::string content;
  const auto file = ReadWholeEntry(folder, name, max_size, content);
  if (!file || !is_ours(content)) return;
  if (!file->CheckStillAt(folder, name).ok()) return;
  DeleteEntry(folder, name, true);
}

void WriteMarkFile(const FolderHandle& folder, const std::string& name, std::string_view content,
                   const EntryInfo& folder_info) {
  FileResult result;
  auto out = EntryWriter::Create(folder, result);
  if (!out) return;
  out->Write(content.data(), content.size());
  // Made by a privileged service in someone's folder: the folder's owner gets it, not root.
  out->GiveTo(folder_info.owner, folder_info.group);
  out->Commit(name, false, ModeUnderUmask(kMarkMode), std::nullopt);
}

}  // namespace

std::string FolderIconName(int number) {
  return "BrambleSweeper" + std::to_string(number) + ".ico";
}

int FolderIconNumber(TKeepFileAction action) {
  switch (action) {
    case TKeepFileAction::afMove:
      return 1;
    case TKeepFileAction::afCopy:
      return 2;
    case TKeepFileAction::afDelete:
      return 3;
    case TKeepFileAction::afRecycleBin:
      return 4;
    case TKeepFileAction::afMakeArchive:
      return 5;
    case TKeepFileAction::afReport:
      return 0;
  }
  return 0;
}

TProgramIcons ReadProgramIcons(const std::string& program_folder) {
  TProgramIcons icons;
  const auto folder = FolderHandle::OpenTrusted(program_folder);
  if (!folder) return icons;
  for (int number = 1; number <= kFolderIconCount; ++number) {
    std::string content;
    if (ReadWholeEntry(*folder, FolderIconName(number), kLargestIcon, content))
      icons[static_cast<std::size_t>(number - 1)] = std::move(content);
  }
  return icons;
}

std::string FolderSettingsText(const std::string& icon_path, const std::string& info_tip) {
  std::string text = SetIniValue("", kSettingsSection, "ConfirmFileOp", "0");
  text = SetIniValue(text, kSettingsSection, "IconFile", icon_path);
  text = SetIniValue(text, kSettingsSection, "IconIndex", "0");
  return SetIniValue(text, kSettingsSection, "InfoTip", info_tip);
}

void RemoveFolderMark(const FolderHandle& folder, const TProgramIcons& icons) {
  DeleteIfOurs(folder, kFolderSettingsName, kLargestSettings, IsOwnSettingsText);
  // Every icon of ours goes, also one of an icon number the folder had before its jobs changed.
  for (int number = 1; number <= kFolderIconCount; ++number) {
    DeleteIfOurs(folder, FolderIconName(number), kLargestIcon,
                 [&icons](const std::string& content) { return IsProgramIcon(content, icons); });
  }
}

void WriteFolderMark(const FolderHandle& folder, const std::string& folder_path, int number,
                     const std::string& info_tip, const TProgramIcons& icons) {
  if (number < 1 || number > kFolderIconCount) return;
  EntryInfo folder_info;
  if (!ReadFolderInfo(folder, folder_info).ok()) return;
  const std::string icon_name = FolderIconName(number);
  if (const auto& icon = icons[static_cast<std::size_t>(number - 1)])
    WriteMarkFile(folder, icon_name, *icon, folder_info);
  WriteMarkFile(folder, kFolderSettingsName,
                FolderSettingsText(folder_path + "/" + icon_name, info_tip), folder_info);
}

}  // namespace bramble
