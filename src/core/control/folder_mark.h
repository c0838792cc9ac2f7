#pragma once
// The files that mark a job folder: a "desktop.ini" naming an icon and a tooltip, and the icon
// itself, copied from the program folder. Work folders may be writable by other users, so the
// files are reached only through the folder's descriptor, never through a link, and only files
// this system wrote are ever taken away: a user's own desktop.ini stays.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/jobs/job_types.h"
#include "platform/fs/folder_handle.h"

namespace bramble {

inline constexpr char kFolderSettingsName[] = "desktop.ini";
inline constexpr std::string_view kFolderInfoTipStart = "Bramble Sweeper - ";
inline constexpr int kFolderIconCount = 6;
// The icon of a folder that two or more jobs share.
inline constexpr int kSharedFolderIcon = 6;

// "BrambleSweeper3.ico".
std::string FolderIconName(int number);

// The icon of a job alone on its folder: move 1, copy 2, delete 3, recycle bin 4, archive 5; a
// report marks nothing (0).
int FolderIconNumber(TKeepFileAction action);

// The program folder's icons; [0] holds icon 1. An icon that cannot be read is missing.
using TProgramIcons = std::array<std::optional<std::string>, kFolderIconCount>;
TProgramIcons ReadProgramIcons(const std::string& program_folder);

// The settings file's text: section ".ShellClassInfo" with ConfirmFileOp, IconFile, IconIndex and
// InfoTip in this order.
std::string FolderSettingsText(const std::string& icon_path, const std::string& info_tip);

// Takes away the marking files this system wrote: a desktop.ini whose tooltip is ours, and
// icon files holding one of the program's icons. Anything else under those names stays.
void RemoveFolderMark(const FolderHandle& folder, const TProgramIcons& icons);

// Puts icon `number` and the settings file into `folder` (whose path, as the job names it, is
// `folder_path`), read-only and given to the folder's owner. A name already taken keeps what it
// holds.
void WriteFolderMark(const FolderHandle& folder, const std::string& folder_path, int number,
                     const std::string& info_tip, const TProgramIcons& icons);

}  // namespace bramble
