/*
 * Builds the table of job fields that show, set, add and the JSON output use. Each JobField pairs
 * a name and a FieldKind with a print function that returns text, and a parse function that checks
 * text and writes it into a TKeepFileItem or throws CliError through Bad. Builder helpers wrap the
 * item's getters and setters kind by kind, so each kind's parsing rule lives in one place. The
 * table is built once, in a fixed order that show and JSON follow, and AssignJobField finds a
 * field by its exact name.
 */
#include "cli/job_fields.h"

#include <charconv>
#include <cstdint>
#include <limits>

#include "cli/cli_error.h"
#include "cli/field_line.h"
#include "cli/json_text.h"
#include "cli/moment_text.h"
#include "core/jobs/comma_text.h"

namespace bramble {
namespace {

using Item = TKeepFileItem;

[[noreturn]] void Bad(std::string_view name, std::string_view value, const std::string& why) {
  // TextPiece caps the quoted value at 64 bytes, so even a huge value gives a short error line.
  throw CliError("bad value \"" + TextPiece(value) + "\" for " + std::string(name) + ": " + why);
}

JobField Text(std::string_view name, std::function<std::string(const Item&)> get,
              std::function<void(Item&, const std::string&)> set) {
  // Text fields accept any value, the empty one included.
  return {name, FieldKind::kText, std::move(get),
          [set = std::move(set)](Item& item, std::string_view value) {
            set(item, std::string(value));
          }};
}

// A work folder given relative to wherever the command happened to run would be another folder
// for the service.
JobField Folder(std::string_view name, std::function<std::string(const Item&)> get,
                std::function<void(Item&, const std::string&)> set) {
  return {name, FieldKind::kText, std::move(get),
          [name, set = std::move(set)](Item& item, std::string_view value) {
            // Only the leading '/' is checked. "" and "logs/a" are refused; "/srv/../x" is
            // accepted as given.
            if (value.empty() || value.front() != '/') Bad(name, value, "not an absolute path");
            set(item, std::string(value));
          }};
}

JobField Flag(std::string_view name, std::function<bool(const Item&)> get,
              std::function<void(Item&, bool)> set) {
  return {name, FieldKind::kFlag,
          [get = std::move(get)](const Item& item) {
            return std::string(get(item) ? "true" : "false");
          },
          [name, set = std::move(set)](Item& item, std::string_view value) {
            // Exactly these spellings are accepted, case-sensitively. Printing always gives true
            // or false, so show's output parses back.
            if (value == "true" || value == "1" || value == "yes") {
              set(item, true);
            } else if (value == "false" || value == "0" || value == "no") {
              set(item, false);
            } else {
              Bad(name, value, "use true or false");
            }
          }};
}

template <class T>
JobField Number(std::string_view name, std::function<T(const Item&)> get,
                std::function<void(Item&, T)> set, std::int64_t min = std::numeric_limits<T>::min(),
                std::int64_t max = std::numeric_limits<T>::max()) {
  // min and max default to T's own range. Parsing into int64 and then range-checking keeps the
  // static_cast from wrapping: with T as uint32_t, "-1" parses to -1 and fails the lower bound 0.
  return {name, FieldKind::kNumber,
          [get = std::move(get)](const Item& item) { return std::to_string(get(item)); },
          [name, min, max, set = std::move(set)](Item& item, std::string_view value) {
            std::int64_t number = 0;
            const auto [end, error] =
                std::from_chars(value.data(), value.data() + value.size(), number);
            // from_chars takes no '+' sign, no leading space and no fraction, and must reach the
            // end, so "+5", " 5" and "5.0" fail here.
            if (error != std::errc() || end != value.data() + value.size() || value.empty()) {
              Bad(name, value, "not a whole number");
            }
            // For example, TouchSourceTimes=16 fails with "out of range 0..15".
            if (number < min || number > max) {
              Bad(name, value, "out of range " + std::to_string(min) + ".." + std::to_string(max));
            }
            set(item, static_cast<T>(number));
          }};
}

// An enum by the names of its values, listed in the order of their codes.
template <class E>
JobField Choice(std::string_view name, E (Item::*get)() const, void (Item::*set)(E),
                std::vector<std::string_view> names) {
  return {name, FieldKind::kChoice,
          [get, names](const Item& item) {
            // A code beyond the names list prints as its number, so an unnamed value still shows.
            // Parse accepts names only, so that number cannot be fed back.
            const auto code = static_cast<std::size_t>((item.*get)());
            return code < names.size() ? std::string(names[code]) : std::to_string(code);
          },
          [name, set, names](Item& item, std::string_view value) {
            for (std::size_t code = 0; code < names.size(); ++code) {
              // Names match exactly, and a name's position is the enum code: for FileDate,
              // "ftLastWriteTime" sets code 3.
              if (names[code] == value) return (item.*set)(static_cast<E>(code));
            }
            std::string choices;
            for (const auto choice : names)
              choices += (choices.empty() ? "" : ", ") + std::string(choice);
            // The error lists every accepted name, separated by commas.
            Bad(name, value, "use one of " + choices);
          }};
}

// A list as the job record keeps it: its comma text.
JobField List(std::string_view name, const std::vector<std::string>& (Item::*get)() const,
              void (Item::*set)(const std::vector<std::string>&)) {
  // No check is made here: any text goes to FromCommaText, and print gives back the ToCommaText
  // form.
  return {name, FieldKind::kList, [get](const Item& item) { return ToCommaText((item.*get)()); },
          [set](Item& item, std::string_view value) { (item.*set)(FromCommaText(value)); }};
}

// "HH:MM", "HH:MM:SS" or "HH:MM:SS.mmm": the schedule itself reads a bad text as midnight.
bool IsTimeOfDay(std::string_view text) {
  // Lengths 5, 8 and 12 are the only three shapes. The separators sit at positions 2 and 5 (':')
  // and at 8 ('.').
  if (text.size() != 5 && text.size() != 8 && text.size() != 12) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool separator = i == 2 || i == 5 || i == 8;
    const char expected = i == 8 ? '.' : ':';
    if (separator ? text[i] != expected : (text[i] < '0' || text[i] > '9')) return false;
  }
  // Reads the two-digit value at position i: "09:30" gives at(0)=9 and at(3)=30. Milliseconds are
  // only checked to be digits, so 000 to 999 all pass.
  const auto at = [&](std::size_t i) { return (text[i] - '0') * 10 + (text[i + 1] - '0'); };
  // Hours must be 0-23, minutes 0-59, and seconds 0-59 when present, so "24:00" and "12:60" fail.
  return at(0) <= 23 && at(3) <= 59 && (text.size() < 8 || at(6) <= 59);
}

// This order is the order show prints and the JSON object lists. It is also the search order of
// AssignJobField and FieldText, where the first exact name wins.
std::vector<JobField> MakeFields() {
  std::vector<JobField> fields;
  fields.push_back(Flag("Enabled", &Item::Enabled, &Item::SetEnabled));
  fields.push_back(Flag("ShowIgnore", &Item::ShowIgnore, &Item::SetShowIgnore));
  fields.push_back(Folder("StartFolder", &Item::StartFolder, &Item::SetStartFolder));
  fields.push_back(Text("Destination", &Item::Destination, &Item::SetDestination));
  fields.push_back(Text("FileMask", &Item::FileMask, &Item::SetFileMask));
  fields.push_back(
      Choice("DoIt", &Item::DoIt, &Item::SetDoIt,
             {kKeepFileActionNames.begin(), kKeepFileActionNames.end()}));
  // KeepDate takes the full int32 range, negative values included, as the set help's KeepDate=-120
  // uses.
  fields.push_back(Number<std::int32_t>("KeepDate", &Item::KeepDate, &Item::SetKeepDate));
  fields.push_back(
      Choice("FileDate", &Item::FileDate, &Item::SetFileDate,
             {"ftAnyFileTime", "ftCreationTime", "ftLastAccessTime", "ftLastWriteTime"}));
  fields.push_back(Flag("IgnoreReadOnly", &Item::IgnoreReadOnly, &Item::SetIgnoreReadOnly));
  fields.push_back(
      Flag("IncludeSubFolders", &Item::IncludeSubFolders, &Item::SetIncludeSubFolders));
  fields.push_back(
      Flag("DeleteEmptyFolders", &Item::DeleteEmptyFolders, &Item::SetDeleteEmptyFolders));
  fields.push_back(Flag("Ziping", &Item::Ziping, &Item::SetZiping));
  fields.push_back(
      Flag("RecreateEmptyFolders", &Item::RecreateEmptyFolders, &Item::SetRecreateEmptyFolders));
  fields.push_back(Flag("RewriteExists", &Item::RewriteExists, &Item::SetRewriteExists));
  fields.push_back(Flag("CreateShortcut", &Item::CreateShortcut, &Item::SetCreateShortcut));
  fields.push_back(
      Flag("DeleteBadShortcut", &Item::DeleteBadShortcut, &Item::SetDeleteBadShortcut));
  fields.push_back(Flag("CreateShortcutForFolder", &Item::CreateShortcutForFolder,
                        &Item::SetCreateShortcutForFolder));
  fields.push_back(
      Flag("ChangeShortcutToURL", &Item::ChangeShortcutToURL, &Item::SetChangeShortcutToURL));
  fields.push_back(Flag("CreateHelpFile", &Item::CreateHelpFile, &Item::SetCreateHelpFile));
  fields.push_back(Text("ShortcutURL", &Item::ShortcutURL, &Item::SetShortcutURL));
  fields.push_back(Text("HelpFileName", &Item::HelpFileName, &Item::SetHelpFileName));
  fields.push_back(List("HelpFileText", &Item::HelpFileText, &Item::SetHelpFileText));
  fields.push_back(Choice(
      "Priority", &Item::Priority, &Item::SetPriority,
      {"tpIdle", "tpLowest", "tpLower", "tpNormal", "tpHigher", "tpHighest", "tpTimeCritical"}));
  fields.push_back(Flag("KeepSubfoldersStructure", &Item::KeepSubfoldersStructure,
                        &Item::SetKeepSubfoldersStructure));
  fields.push_back(Flag("PurgeIfAllOld", &Item::PurgeIfAllOld, &Item::SetPurgeIfAllOld));
  fields.push_back(Text(
      "Description", [](const Item& item) { return item.Description; },
      [](Item& item, const std::string& value) { item.Description = value; }));
  fields.push_back(Text("DestinationFileNameFormatter", &Item::DestinationFileNameFormatter,
                        &Item::SetDestinationFileNameFormatter));
  fields.push_back(Flag("TouchSourceFiles", &Item::TouchSourceFiles, &Item::SetTouchSourceFiles));
  fields.push_back(Flag("TouchDestFiles", &Item::TouchDestFiles, &Item::SetTouchDestFiles));
  // Only 0..15 is accepted, narrower than the default range Number would give the type.
  fields.push_back(Number<TKeepFileTime>("TouchSourceTimes", &Item::TouchSourceTimes,
                                         &Item::SetTouchSourceTimes, 0, 15));
  fields.push_back(Number<TKeepFileTime>("TouchDestTimes", &Item::TouchDestTimes,
                                         &Item::SetTouchDestTimes, 0, 15));
  fields.push_back(Number<std::uint32_t>("ModeCopy", &Item::ModeCopy, &Item::SetModeCopy));
  fields.push_back(List("IncludeFileList", &Item::IncludeFileList, &Item::SetIncludeFileList));
  fields.push_back(List("IgnoredFileList", &Item::IgnoredFileList, &Item::SetIgnoredFileList));
  fields.push_back(List("IgnoredEmptyFoldersList", &Item::IgnoredEmptyFoldersList,
                        &Item::SetIgnoredEmptyFoldersList));
  fields.push_back(
      Flag("AddIgnoredFilesToLog", &Item::AddIgnoredFilesToLog, &Item::SetAddIgnoredFilesToLog));
  fields.push_back(
      Flag("AddIncludedFilesToLog", &Item::AddIncludedFilesToLog, &Item::SetAddIncludedFilesToLog));
  fields.push_back(Flag("AddNotIncludedFilesToLog", &Item::AddNotIncludedFilesToLog,
                        &Item::SetAddNotIncludedFilesToLog));
  // The week value is limited to 0..kEveryDay.
  fields.push_back(Number<TWeek>(
      "Scheduler.Week", [](const Item& item) { return item.Scheduler().Week(); },
      [](Item& item, TWeek week) { item.Scheduler().SetWeek(week); }, 0, kEveryDay));
  // Mode must lie from TScheduler::kEveryMinutes to kDailyAt inclusive.
  fields.push_back(Number<std::int32_t>(
      "Scheduler.Mode", [](const Item& item) { return item.Scheduler().Mode(); },
      [](Item& item, std::int32_t mode) { item.Scheduler().SetMode(mode); },
      TScheduler::kEveryMinutes, TScheduler::kDailyAt));
  // Hours and Minutes take the whole uint16 range; nothing here limits them to clock values.
  fields.push_back(Number<std::uint16_t>(
      "Scheduler.Hours", [](const Item& item) { return item.Scheduler().Hours(); },
      [](Item& item, std::uint16_t hours) { item.Scheduler().SetHours(hours); }));
  fields.push_back(Number<std::uint16_t>(
      "Scheduler.Minutes", [](const Item& item) { return item.Scheduler().Minutes(); },
      [](Item& item, std::uint16_t minutes) { item.Scheduler().SetMinutes(minutes); }));
  fields.push_back({"Scheduler.Time", FieldKind::kText,
                    [](const Item& item) { return item.Scheduler().Time(); },
                    [](Item& item, std::string_view value) {
                      if (!IsTimeOfDay(value)) Bad("Scheduler.Time", value, "use HH:MM[:SS[.mmm]]");
                      // The time is set only after IsTimeOfDay passes, because the schedule would
                      // otherwise read a bad text as midnight.
                      item.Scheduler().SetTime(value);
                    }});
  fields.push_back({"Scheduler.OldTime", FieldKind::kText,
                    [](const Item& item) { return MomentText(item.Scheduler().OldTime()); },
                    [](Item& item, std::string_view value) {
                      // What show prints for a schedule that never ran.
                      if (value == MomentText(0)) return item.Scheduler().SetOldTime(0);
                      // The never-ran text maps to 0 above, so show's output can be passed back to
                      // set. Any other text must parse as a moment.
                      const auto moment = ParseMomentText(value);
                      if (!moment) Bad("Scheduler.OldTime", value, "use YYYY-MM-DD HH:MM:SS");
                      item.Scheduler().SetOldTime(*moment);
                    }});
  fields.push_back(Flag(
      "Scheduler.ChekedTimeToday",
      [](const Item& item) { return item.Scheduler().ChekedTimeToday(); },
      [](Item& item, bool checked) { item.Scheduler().SetChekedTimeToday(checked); }));
  return fields;
}

}  // namespace

const std::vector<JobField>& JobFields() {
  // Built on first use and shared afterwards. The lambdas capture string_views of literal names,
  // which outlive the static.
  static const std::vector<JobField> fields = MakeFields();
  return fields;
}

std::string JobFieldJson(const JobField& field, const TKeepFileItem& item) {
  const std::string value = field.print(item);
  // Flags print true or false and numbers print digits, both already valid JSON. Lists become JSON
  // arrays, and text, choices and moments become JSON strings.
  switch (field.kind) {
    case FieldKind::kFlag:
    case FieldKind::kNumber:
      return value;
    case FieldKind::kList: {
      std::string json = "[";
      // The printed comma text is split again so each entry becomes its own JSON string.
      const auto entries = FromCommaText(value);
      for (std::size_t i = 0; i < entries.size(); ++i) {
        json += (i ? ", " : "") + JsonString(entries[i]);
      }
      return json + "]";
    }
    default:
      return JsonString(value);
  }
}

void AssignJobField(TKeepFileItem& item, std::string_view assignment) {
  // The split is at the first '=', so a value may itself contain '=': "Description=a=b" sets
  // Description to "a=b". An empty name reaches the lookup and fails there as unknown.
  const auto equals = assignment.find('=');
  if (equals == std::string_view::npos) {
    throw CliError("expected NAME=VALUE, got \"" + std::string(assignment) + "\"");
  }
  const std::string_view name = assignment.substr(0, equals);
  for (const JobField& field : JobFields()) {
    // The field's parse checks the value and throws when it is bad; on success this returns at
    // once.
    if (field.name == name) return field.parse(item, assignment.substr(equals + 1));
  }
  // The error names the field as typed, but the text may be of any length because TextPiece is not
  // applied here.
  throw CliError("unknown job field \"" + std::string(name) + "\" (see bramblectl show N)");
}

}  // namespace bramble
