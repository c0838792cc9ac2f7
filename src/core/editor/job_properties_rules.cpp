/*
 * Turns the job properties dialog's inputs into decisions and back again. It splits a keep time
 * into a value and a unit, sets which controls each action offers, and checks the entered
 * properties in a fixed order, reporting the first failure with the page, control and message to
 * show. Smaller helpers clean what the user typed (help file names, masks, schedule times) and
 * build the shortcut example and the folders for a new job. FormatterFits expands a sample file
 * and serves the validation step.
 */
#include "core/editor/job_properties_rules.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "core/naming/file_name_formatter.h"

namespace bramble {

// A keep_date of zero or less counts minutes, and a positive one counts days; the largest whole
// unit is chosen. For example, -120 gives 2 hours, -90 stays 90 minutes and 0 gives 0 minutes.
KeepTimeControls KeepTimeToControls(std::int32_t keep_date) {
  if (keep_date <= 0) {
    // Minutes; -INT_MIN does not exist, so the widest value is kept as it is.
    const std::int64_t minutes = -static_cast<std::int64_t>(keep_date);
    // Zero minutes stays in minutes, because 0 % 60 would otherwise pass it on as 0 hours.
    if (minutes % 60 != 0 || minutes == 0) {
      return {static_cast<std::int32_t>(std::min<std::int64_t>(minutes, INT32_MAX)),
              TKeepTimeUnit::kMinutes};
    }
    return {static_cast<std::int32_t>(minutes / 60), TKeepTimeUnit::kHours};
  }
  // Years are tried before months, and months before weeks: 730 gives 2 years, 210 gives 7 months
  // rather than 30 weeks, 14 gives 2 weeks and 10 stays 10 days.
  if (keep_date % 365 == 0) return {keep_date / 365, TKeepTimeUnit::kYears};
  if (keep_date % 30 == 0) return {keep_date / 30, TKeepTimeUnit::kMonths};
  if (keep_date % 7 == 0) return {keep_date / 7, TKeepTimeUnit::kWeeks};
  return {keep_date, TKeepTimeUnit::kDays};
}

std::int32_t KeepTimeFromControls(const KeepTimeControls& controls) {
  return KeepDateFromEditor(controls.value, controls.unit);
}

std::string_view KeepTimeUnitName(TKeepTimeUnit unit) {
  switch (unit) {
    case TKeepTimeUnit::kMinutes:
      return "Minutes";
    case TKeepTimeUnit::kHours:
      return "Hours";
    case TKeepTimeUnit::kDays:
      return "Days";
    case TKeepTimeUnit::kWeeks:
      return "Weeks";
    case TKeepTimeUnit::kMonths:
      return "Month";
    case TKeepTimeUnit::kYears:
      return "Years";
  }
  return "Days";
}

// Every action starts with delete-empty-folders, purge-if-all-old and the help file set to `on`.
// Each case then enables its destination and formatter controls and overrides the check boxes it
// treats differently.
ActionControls ControlsForAction(TKeepFileAction action) {
  constexpr CheckBoxState on{true, CheckChange::kKeep};
  constexpr CheckBoxState off_clear{false, CheckChange::kClear};
  ActionControls c;
  c.delete_empty_folders = on;
  c.purge_if_all_old = on;
  c.help_file = on;
  switch (action) {
    case TKeepFileAction::afMove:
      c.move_destination = true;
      c.formatter_list = c.add_format = true;
      c.zip = {true, CheckChange::kClear};
      c.keep_subfolders = {true, CheckChange::kCheck};
      c.rewrite_choice = c.choose_rewrite = true;
      c.shortcut = on;
      c.touch_source = off_clear;
      c.touch_destination = on;
      break;
    case TKeepFileAction::afCopy:
      c.copy_destination = true;
      c.formatter_list = c.add_format = true;
      c.zip = on;
      c.keep_subfolders = {true, CheckChange::kCheck};
      c.rewrite_choice = c.choose_rewrite = true;
      c.shortcut = off_clear;
      c.touch_source = on;
      c.touch_destination = on;
      break;
    case TKeepFileAction::afMakeArchive:
      c.reset_formatter = true;
      c.add_format = true;
      c.zip = {false, CheckChange::kCheck};
      c.zip_bold = true;
      c.keep_subfolders = {false, CheckChange::kCheck};
      c.rewrite_choice = true;
      c.shortcut = c.touch_source = c.touch_destination = off_clear;
      break;
    case TKeepFileAction::afReport:
      c.reset_formatter = true;
      c.zip = c.delete_empty_folders = off_clear;
      c.keep_subfolders = {false, CheckChange::kCheck};
      c.purge_if_all_old = {true, CheckChange::kClear};
      c.shortcut = c.help_file = c.touch_source = c.touch_destination = off_clear;
      break;
    case TKeepFileAction::afDelete:
    case TKeepFileAction::afRecycleBin:
    // Delete, the recycle bin and any value outside the enum share this branch: no destination and
    // no formatter controls, with zip, subfolders, shortcut and both touch boxes off and cleared.
    default:
      c.zip = c.keep_subfolders = off_clear;
      c.shortcut = c.touch_source = c.touch_destination = off_clear;
      break;
  }
  return c;
}

namespace {

std::string WithTrailingSlash(std::string_view folder) {
  std::string result(folder);
  if (!result.empty() && result.back() != '/') result += '/';
  return result;
}

std::string UpperAscii(std::string_view text) {
  std::string result(text);
  for (char& ch : result) {
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  }
  return result;
}

// Strips only blanks and tabs from both ends; an all-blank text gives an empty string.
std::string Trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return std::string(text.substr(first, last - first + 1));
}

bool IsMoveOrCopy(TKeepFileAction action) {
  return action == TKeepFileAction::afMove || action == TKeepFileAction::afCopy;
}

PropertiesFailure MissingDestination() {
  return {PropertiesPage::kSettings,
          PropertiesControl::kDestination,
          {"Please enter Destination folder OR select a formatter."},
          true,
          {"Select the folder or left the path as empty.",
           "In this case the destination path will be ", "calculated by formatter. ",
           "(See Additional -> Keep files in format)"}};
}

}  // namespace

// The destination gets a trailing slash before expansion, so "/d" and "/d/" are judged alike. The
// formatter fits when the destination plus its expansion is not a bad path.
bool FormatterFits(std::string_view work_folder, std::string_view destination,
                   std::string_view formatter) {
  const std::string dest = WithTrailingSlash(destination);
  const std::string expanded =
      ExpandFileNameFormatter(work_folder, dest, dest + kFormatterSampleFile, formatter);
  return !IsBadFormattedPath(dest + expanded);
}

std::vector<std::string> FormatterWarningNote() {
  return {"The selected formatter cannot be used for current values of Job Folder and "
          "Destination.",
          "Probably this formatter used tags which creates wrong file name.",
          "Click on \"Add Formatter\" and use the Formatter Editor to see what is wrong with "
          "selected formatter."};
}

// The checks run in a fixed order and the first failure wins, so the equal-folders message hides a
// missing description.
std::optional<PropertiesFailure> ValidateProperties(const PropertiesInput& input) {
  const bool move_or_copy = IsMoveOrCopy(input.action);
  // The comparison ignores only ASCII case. An empty work folder and an empty destination are
  // equal here, so this message comes before the missing-destination one.
  if (move_or_copy && UpperAscii(input.work_folder) == UpperAscii(input.destination)) {
    return PropertiesFailure{PropertiesPage::kSettings,
                             PropertiesControl::kDestination,
                             {"The StartFolder and Destination doesn't be equal.",
                              "Please select the Destination folder."},
                             false,
                             {}};
  }
  if (input.description.empty()) {
    return PropertiesFailure{PropertiesPage::kSettings,
                             PropertiesControl::kDescription,
                             {"Please enter Description of task."},
                             true,
                             {}};
  }
  if (!move_or_copy) return std::nullopt;
  // Without a formatter a destination is required. With a formatter, an empty destination is
  // accepted when the formatter alone gives a usable path.
  if (input.formatter.empty()) {
    if (input.destination.empty()) return MissingDestination();
    return std::nullopt;
  }
  if (FormatterFits(input.work_folder, input.destination, input.formatter)) return std::nullopt;
  // A formatter that does not fit while the destination is empty is reported as a missing
  // destination, not as a wrong formatter.
  if (input.destination.empty()) return MissingDestination();
  return PropertiesFailure{PropertiesPage::kAdditional, PropertiesControl::kFormatterList,
                           {"Wrong Formatter for current task."}, true, FormatterWarningNote()};
}

// Each refused character is dropped and the rest are kept in order; `dropped` may be null and is
// written only when it is not.
std::string FilterHelpFileName(std::string_view text, bool* dropped) {
  static constexpr std::string_view kRefused = "/\\\":*><|?";
  std::string result;
  bool any = false;
  for (char ch : text) {
    if (kRefused.find(ch) != std::string_view::npos) {
      any = true;
    } else {
      result += ch;
    }
  }
  if (dropped) *dropped = any;
  return result;
}

// An entry of exactly "*.*" anywhere wins and is returned alone. Otherwise entries are trimmed,
// empty ones are dropped, and the rest are sorted by byte value, which is case-sensitive, and made
// unique: " b.txt, a.txt,,b.txt" gives "a.txt,b.txt".
std::string NormalizeMask(std::string_view mask) {
  std::vector<std::string> entries;
  std::size_t start = 0;
  // Looping while start <= size means a trailing comma still yields one last, empty entry, which
  // is then dropped; an empty mask gives an empty result.
  while (start <= mask.size()) {
    std::size_t comma = mask.find(',', start);
    if (comma == std::string_view::npos) comma = mask.size();
    std::string entry = Trim(mask.substr(start, comma - start));
    if (entry == "*.*") return "*.*";
    if (!entry.empty()) entries.push_back(std::move(entry));
    start = comma + 1;
  }
  std::sort(entries.begin(), entries.end());
  entries.erase(std::unique(entries.begin(), entries.end()), entries.end());
  std::string result;
  for (const std::string& entry : entries) {
    if (!result.empty()) result += ',';
    result += entry;
  }
  return result;
}

// Reads a typed time as four digits, clamps the hour and the minute, and reports whether it had to
// clamp.
ScheduleTimeText NormalizeScheduleTime(std::string_view text) {
  std::string digits;
  for (char ch : text) {
    // Blanks become zeros, and every other non-digit, such as the colon, is dropped.
    if (ch == ' ') ch = '0';
    if (std::isdigit(static_cast<unsigned char>(ch))) digits += ch;
  }
  // "HH:MM" as typed into a fixed field: missing places are zeros.
  digits.resize(4, '0');
  // Padding or cutting to four digits fixes the places: " 9:45" reads 09:45, "12:3" reads 12:30,
  // "12:345" reads 12:34, and "7:5" reads as hour 75.
  int hour = (digits[0] - '0') * 10 + (digits[1] - '0');
  int minute = (digits[2] - '0') * 10 + (digits[3] - '0');
  ScheduleTimeText result;
  // Each part is clamped on its own, so "25:70" becomes "23:59" with corrected set.
  if (hour > 23) {
    hour = 23;
    result.corrected = true;
  }
  if (minute > 59) {
    minute = 59;
    result.corrected = true;
  }
  result.text = {static_cast<char>('0' + hour / 10), static_cast<char>('0' + hour % 10), ':',
                 static_cast<char>('0' + minute / 10), static_cast<char>('0' + minute % 10)};
  return result;
}

// A keep time in minutes gives the keep value, but at least 2, as the last field; hours give 60;
// units of a day or more give 24 or 120 depending on hours_chosen.
ScheduleSlider ScheduleSliderFor(const KeepTimeControls& keep, bool hours_chosen) {
  switch (keep.unit) {
    case TKeepTimeUnit::kMinutes:
      return {false, true, std::max(2, keep.value)};
    case TKeepTimeUnit::kHours:
      return {false, true, 60};
    default:
      return {true, false, hours_chosen ? 24 : 120};
  }
}

// Returns an empty row when no shortcut is made. The target is the URL or the move destination,
// and unless folder_only is set the example file is appended after a slash, so "/dest" becomes
// "/dest/" followed by the file name.
ShortcutExampleRow ShortcutExample(bool create_shortcut, bool folder_only, bool to_url,
                                   std::string_view url, std::string_view move_destination) {
  if (!create_shortcut) return {};
  ShortcutExampleRow row;
  row.source_file = kShortcutExampleFile;
  row.destination = std::string(move_destination);
  row.shortcut_name = std::string(kShortcutExampleFile) + ".url";
  std::string target(to_url ? url : move_destination);
  if (!folder_only) target = WithTrailingSlash(target) + kShortcutExampleFile;
  row.shortcut_target = std::move(target);
  return row;
}

NewJobDefaults DefaultsForNewJob(std::string_view home) {
  NewJobDefaults d;
  // Trailing slashes are stripped, but a lone "/" is cleared instead, so a root or empty home
  // gives "/Folder_to_purge" rather than "//Folder_to_purge", and "/h/" gives
  // "/h/Folder_to_purge".
  std::string base(home);
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  if (base == "/") base.clear();
  d.work_folder = base + "/Folder_to_purge";
  d.destination = base + "/Keep_old_files";
  return d;
}

}  // namespace bramble
