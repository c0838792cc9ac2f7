/*
 * Turns a job into the data for one grid row: its status and status icon, the column texts, the
 * date, option and action icons, the text colour and the bold mark. JobGridRowOf builds the row by
 * calling the small mapping helpers, and the mappings by action are also available on their own.
 * Header texts and destination words come from the language table, looked up by fixed text
 * numbers.
 */
#include "core/editor/job_grid_cells.h"

#include "core/jobs/keep_file_item.h"
#include "core/text/language.h"

namespace bramble {
namespace {

// Language texts of the grid: its headers, then the words of the destination column.
constexpr int kTextHeaderStatus = 139;
constexpr int kTextHeaderFolder = 140;
constexpr int kTextHeaderKeep = 141;
constexpr int kTextHeaderDate = 142;
constexpr int kTextHeaderSettings = 143;
constexpr int kTextHeaderDestination = 144;
constexpr int kTextHeaderFileMask = 145;
constexpr int kTextHeaderIgnoreList = 146;
constexpr int kTextHeaderDescription = 492;
constexpr int kTextMoveTo = 314;
constexpr int kTextCopyTo = 315;
constexpr int kTextDelete = 264;
constexpr int kTextRecycleBin = 265;
constexpr int kTextArchiving = 268;
constexpr int kTextReport = 423;

// Jobs that judge any file time, and values outside the enum, get an empty name, which leaves the
// date cell without an icon.
std::string DateIcon(TFileTimeType date) {
  switch (date) {
    case TFileTimeType::ftCreationTime: return "date_creation";
    case TFileTimeType::ftLastAccessTime: return "date_last_access";
    case TFileTimeType::ftLastWriteTime: return "date_last_write";
    case TFileTimeType::ftAnyFileTime: break;
  }
  return {};
}

// The table fixes the icon order: a job with only zip and delete-empty-folders on gets
// {option_zip, option_delete_empty_folders}.
std::vector<std::string> OptionIcons(const TKeepFileItem& item) {
  const struct {
    bool on;
    const char* icon;
  } options[] = {
      {item.Ziping(), "option_zip"},
      {item.IgnoreReadOnly(), "option_ignore_read_only"},
      {item.IncludeSubFolders(), "option_include_subfolders"},
      {item.DeleteEmptyFolders(), "option_delete_empty_folders"},
      {item.KeepSubfoldersStructure(), "option_keep_subfolder_structure"},
      {item.PurgeIfAllOld(), "option_purge_if_all_old"},
      {item.TouchSourceFiles(), "option_touch_source_files"},
      {item.TouchDestFiles(), "option_touch_destination_files"},
  };
  std::vector<std::string> icons;
  for (const auto& option : options) {
    if (option.on) icons.emplace_back(option.icon);
  }
  return icons;
}

// The checks run from most to least pressing: a started job shows as running even while it is also
// waiting, and a waiting job shows as waiting even when it is disabled.
TJobGridStatus StatusOf(const TKeepFileItem& item) {
  if (item.Started()) return TJobGridStatus::kRunning;
  if (item.StartWaiting()) return TJobGridStatus::kWaiting;
  return item.Enabled() ? TJobGridStatus::kEnabled : TJobGridStatus::kDisabled;
}

// Even frames show the first running picture and odd frames the second; a negative odd frame also
// takes the second, because its remainder is -1.
std::string StatusIcon(TJobGridStatus status, int animation_frame) {
  switch (status) {
    case TJobGridStatus::kRunning:
      return animation_frame % 2 == 0 ? "status_running_1" : "status_running_2";
    case TJobGridStatus::kWaiting: return "status_waiting";
    case TJobGridStatus::kEnabled: return "status_enabled";
    case TJobGridStatus::kDisabled: break;
  }
  return "status_disabled";
}

}  // namespace

// Column 1 uses the folder header in the detailed view and the description header otherwise, which
// matches the text JobGridRowOf puts in that column.
std::string JobGridHeader(TJobGridColumn column, bool detailed) {
  switch (column) {
    case TJobGridColumn::kStatus: return LanguageText(kTextHeaderStatus);
    case TJobGridColumn::kFolder:
      return LanguageText(detailed ? kTextHeaderFolder : kTextHeaderDescription);
    case TJobGridColumn::kKeep: return LanguageText(kTextHeaderKeep);
    case TJobGridColumn::kDate: return LanguageText(kTextHeaderDate);
    case TJobGridColumn::kSettings: return LanguageText(kTextHeaderSettings);
    case TJobGridColumn::kDestination: return LanguageText(kTextHeaderDestination);
    case TJobGridColumn::kFileMask: return LanguageText(kTextHeaderFileMask);
    case TJobGridColumn::kIgnoreList: return LanguageText(kTextHeaderIgnoreList);
  }
  return {};
}

// The language text and the destination are joined with no separator, so any blank between them
// has to come from the language text. Only move and copy show a destination.
std::string JobGridDestinationText(const TKeepFileItem& item) {
  switch (item.DoIt()) {
    case TKeepFileAction::afMove: return LanguageText(kTextMoveTo) + item.Destination();
    case TKeepFileAction::afCopy: return LanguageText(kTextCopyTo) + item.Destination();
    case TKeepFileAction::afDelete: return LanguageText(kTextDelete);
    case TKeepFileAction::afRecycleBin: return LanguageText(kTextRecycleBin);
    case TKeepFileAction::afMakeArchive: return LanguageText(kTextArchiving);
    case TKeepFileAction::afReport: return LanguageText(kTextReport);
  }
  return {};
}

std::string JobGridActionIcon(TKeepFileAction action) {
  switch (action) {
    case TKeepFileAction::afMove: return "action_move";
    case TKeepFileAction::afCopy: return "action_copy";
    case TKeepFileAction::afDelete: return "action_delete";
    case TKeepFileAction::afRecycleBin: return "action_recycle_bin";
    case TKeepFileAction::afMakeArchive: return "action_archive";
    case TKeepFileAction::afReport: return "action_report";
  }
  return {};
}

TRgb JobGridTextColor(TKeepFileAction action) {
  switch (action) {
    // Each action has its own colour: blue for move, navy for copy, red for delete, purple for the
    // recycle bin, teal for archiving and grey for reports. A value outside the enum gives black.
    case TKeepFileAction::afMove: return {0, 0, 255};
    case TKeepFileAction::afCopy: return {0, 0, 128};
    case TKeepFileAction::afDelete: return {255, 0, 0};
    case TKeepFileAction::afRecycleBin: return {128, 0, 128};
    case TKeepFileAction::afMakeArchive: return {0, 128, 128};
    case TKeepFileAction::afReport: return {144, 144, 144};
  }
  return {};
}

// A negative odd row also gives grey, because its remainder is -1.
TRgb JobGridRowBackground(int row) {
  return row % 2 == 0 ? TRgb{255, 255, 255} : TRgb{0xF8, 0xF8, 0xF9};
}

TJobGridRow JobGridRowOf(const TKeepFileItem& item, bool detailed, int animation_frame) {
  TJobGridRow row;
  row.status = StatusOf(item);
  // Only a waiting job carries its queue number; running and idle jobs get 0.
  row.queue_number = row.status == TJobGridStatus::kWaiting ? item.NumberStartWaiting() : 0;
  row.status_icon = StatusIcon(row.status, animation_frame);
  // The enum value is used as the array index, so the TJobGridColumn values must stay 0 to 7 to
  // fit kJobGridColumnCount.
  auto text = [&row](TJobGridColumn column) -> std::string& {
    return row.texts[static_cast<std::size_t>(column)];
  };
  // Only the folder, keep, destination, mask and ignore-list texts are filled; the status, date
  // and settings cells are drawn from icons alone.
  text(TJobGridColumn::kFolder) = detailed ? item.StartFolder() : item.Description;
  text(TJobGridColumn::kKeep) = KeepTimeText(item.KeepDate());
  text(TJobGridColumn::kDestination) = JobGridDestinationText(item);
  text(TJobGridColumn::kFileMask) = item.FileMask();
  text(TJobGridColumn::kIgnoreList) = ListsSummaryText(item);
  row.date_icon = DateIcon(item.FileDate());
  row.option_icons = OptionIcons(item);
  row.action_icon = JobGridActionIcon(item.DoIt());
  row.text_color = JobGridTextColor(item.DoIt());
  row.marked = item.Selected();
  return row;
}

}  // namespace bramble
