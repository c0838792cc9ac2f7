#pragma once
// The decisions of the job properties dialog that need no window: how a keep time is shown and
// read back, which controls each action allows, how typed texts are cleaned, what OK refuses and
// what a new job starts with. The dialog draws; these functions decide.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/jobs/job_types.h"

namespace bramble {

// --- Keep time ---

struct KeepTimeControls {
  std::int32_t value = 1;
  TKeepTimeUnit unit = TKeepTimeUnit::kWeeks;
};

// The largest unit that gives back exactly `keep_date`, so opening and accepting a job never
// changes its keep time. Zero and negative values are minutes (shown as hours when whole).
KeepTimeControls KeepTimeToControls(std::int32_t keep_date);
std::int32_t KeepTimeFromControls(const KeepTimeControls& controls);
// "Minutes", "Hours", "Days", "Weeks", "Month", "Years" (the unit box's English texts).
std::string_view KeepTimeUnitName(TKeepTimeUnit unit);
inline constexpr std::int32_t kKeepTimeMaxValue = 10950;

// --- Controls that follow the chosen action ---

// What choosing an action does to a check box: its enabled state, and whether its check mark is
// kept, set or cleared.
enum class CheckChange { kKeep, kCheck, kClear };
struct CheckBoxState {
  bool enabled = true;
  CheckChange check = CheckChange::kKeep;
  bool operator==(const CheckBoxState&) const = default;
};

struct ActionControls {
  bool move_destination = false;
  bool copy_destination = false;
  bool formatter_list = false;
  // The formatter list goes back to its entry 0 "Without change".
  bool reset_formatter = false;
  bool add_format = false;
  CheckBoxState zip;
  // The zip box is drawn bold: archiving always packs.
  bool zip_bold = false;
  CheckBoxState delete_empty_folders;
  CheckBoxState keep_subfolders;
  CheckBoxState purge_if_all_old;
  bool rewrite_choice = false;
  // "Rewrite existing file" is chosen.
  bool choose_rewrite = false;
  CheckBoxState shortcut;
  CheckBoxState help_file;
  CheckBoxState touch_source;
  CheckBoxState touch_destination;
  bool operator==(const ActionControls&) const = default;
};

ActionControls ControlsForAction(TKeepFileAction action);

// --- Formatter check ---

// The file the formatter is tried on, below the destination.
inline constexpr char kFormatterSampleFile[] =
    "1/2/3/4/5/6/7/8/9/0/q/w/e/r/t/y/u/i/o/p/a/s/d/f/g/h/j/k/l/z/x/c/v/b/n/m/sample_file.txt";

// True when `formatter` gives a usable path for a file moved from `work_folder` into
// `destination` (the destination followed by the expansion). An empty destination stays empty:
// then only a formatter that builds a whole path (e.g. from <work.folder>) fits.
bool FormatterFits(std::string_view work_folder, std::string_view destination,
                   std::string_view formatter);

// --- Validation on OK ---

enum class PropertiesPage { kSettings, kAdditional, kIncludeExclude, kShortcut, kSchedule };
enum class PropertiesControl { kDestination, kDescription, kFormatterList };

struct PropertiesInput {
  TKeepFileAction action = TKeepFileAction::afMove;
  std::string description;
  std::string work_folder;
  // The destination edit of the chosen action (move or copy).
  std::string destination;
  // Empty: "Without change".
  std::string formatter;
};

struct PropertiesFailure {
  PropertiesPage page = PropertiesPage::kSettings;
  PropertiesControl control = PropertiesControl::kDestination;
  // The message lines, shown together.
  std::vector<std::string> message;
  // Whether the control is coloured as wrong.
  bool colour = false;
  // A note shown beside the control; empty when none.
  std::vector<std::string> note;
};

// The first check OK fails, in the order the user meets them; nullopt when the job may be saved.
std::optional<PropertiesFailure> ValidateProperties(const PropertiesInput& input);
// The note shown while the chosen formatter does not fit the folders.
std::vector<std::string> FormatterWarningNote();

// --- Typed texts ---

// The help-file name without the characters a file name cannot hold: / \ " : * > < | ?.
// `dropped` tells whether any went (the dialog beeps).
std::string FilterHelpFileName(std::string_view text, bool* dropped = nullptr);
// Comma-separated masks trimmed, sorted and unique; any "*.*" makes the whole mask "*.*".
std::string NormalizeMask(std::string_view mask);

struct ScheduleTimeText {
  std::string text;  // "HH:MM"
  bool corrected = false;
};
// Spaces become zeros, the hour is at most 23 and the minute at most 59.
ScheduleTimeText NormalizeScheduleTime(std::string_view text);

// --- Schedule slider ---

struct ScheduleSlider {
  bool unit_enabled = true;
  // The unit box is forced to "minutes".
  bool force_minutes = false;
  int maximum = 24;
};
// How the "Purge every" slider follows the keep time; `hours_chosen` is the unit box's choice.
ScheduleSlider ScheduleSliderFor(const KeepTimeControls& keep, bool hours_chosen);

// --- Shortcut example ---

struct ShortcutExampleRow {
  std::string source_file;
  std::string destination;
  std::string shortcut_name;
  std::string shortcut_target;
  bool operator==(const ShortcutExampleRow&) const = default;
};
inline constexpr char kShortcutExampleFile[] = "example.txt";
// The example row; all empty while the shortcut box is off.
ShortcutExampleRow ShortcutExample(bool create_shortcut, bool folder_only, bool to_url,
                                   std::string_view url, std::string_view move_destination);

// --- A new job ---

// The values a new job starts with (the dialog's other controls keep their last state).
struct NewJobDefaults {
  std::string description;
  std::string work_folder;
  std::string destination;
  TKeepFileAction action = TKeepFileAction::afMove;
  std::string mask = "*.*";
  TFileTimeType file_date = TFileTimeType::ftLastWriteTime;
  bool rewrite_exists = true;
  bool include_subfolders = true;
  bool ignore_read_only = true;
  bool delete_empty_folders = true;
  bool keep_subfolders_structure = true;
  bool purge_if_all_old = false;
  KeepTimeControls keep_time{1, TKeepTimeUnit::kWeeks};
  std::string formatter;
  std::vector<std::string> include_list{"*.*"};
  bool recreate_empty_folders = true;
  std::uint8_t week = 0x7F;
  // "Purge every" 2 "hours".
  std::int32_t schedule_mode = 1;
  int schedule_every = 2;
  std::string help_file_name = "Where_my_files.txt";
  std::vector<std::string> help_file_text{
      "Where are my old files?", "Your files were moved to archive folder like the old ones."};
  TThreadPriority priority = TThreadPriority::tpNormal;
  bool log_included = false;
  bool log_not_included = false;
};
// The defaults with the folders below `home` (the user's home folder).
NewJobDefaults DefaultsForNewJob(std::string_view home);

}  // namespace bramble
