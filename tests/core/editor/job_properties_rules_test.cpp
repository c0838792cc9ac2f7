/*
 * Tests the rules behind the job properties editor. They cover keep time to a value and unit and
 * back, the dependent controls each action sets, and whether a formatter yields a usable path.
 * They also cover validation order, cleaning of typed texts, the schedule time and slider, the
 * shortcut example row, and the defaults for a new job. Every function gets plain values, so the
 * tests share no state.
 */
#include "core/editor/job_properties_rules.h"

#include <gtest/gtest.h>

namespace bramble {
namespace {

// A positive keep_date counts days and a negative one counts minutes. The shown unit is the
// largest one that divides it exactly: years of 365 days, then months of 30, then weeks of 7, and
// hours of 60 minutes. 210 is 7 months rather than 30 weeks because months are tried first. 13 has
// no larger exact unit, so it stays in days.
TEST(JobPropertiesRulesTest, KeepTimeShowsTheLargestExactUnitAndReadsBackUnchanged) {
  struct Case {
    std::int32_t keep_date;
    std::int32_t value;
    TKeepTimeUnit unit;
  };
  const Case cases[] = {
      {28, 4, TKeepTimeUnit::kWeeks},     {360, 12, TKeepTimeUnit::kMonths},
      {730, 2, TKeepTimeUnit::kYears},    {-90, 90, TKeepTimeUnit::kMinutes},
      {-120, 2, TKeepTimeUnit::kHours},   {1, 1, TKeepTimeUnit::kDays},
      {13, 13, TKeepTimeUnit::kDays},     {210, 7, TKeepTimeUnit::kMonths},  // 30 before 7
      {365 * 30, 30, TKeepTimeUnit::kYears}, {-1, 1, TKeepTimeUnit::kMinutes},
      {-60, 1, TKeepTimeUnit::kHours},
  };
  for (const Case& c : cases) {
    const KeepTimeControls shown = KeepTimeToControls(c.keep_date);
    EXPECT_EQ(shown.value, c.value) << c.keep_date;
    EXPECT_EQ(shown.unit, c.unit) << c.keep_date;
    EXPECT_EQ(KeepTimeFromControls(shown), c.keep_date) << c.keep_date;
  }
}

// The loop covers every minute value down to -2000 and every day value up past 30 years. Zero is
// skipped because no unit holds it.
TEST(JobPropertiesRulesTest, KeepTimeRoundTripNeverChangesAnyValue) {
  for (std::int32_t keep_date = -2000; keep_date <= 11000; ++keep_date) {
    if (keep_date == 0) continue;  // no unit holds zero: shown as 0 minutes
    ASSERT_EQ(KeepTimeFromControls(KeepTimeToControls(keep_date)), keep_date);
  }
  EXPECT_EQ(KeepTimeUnitName(TKeepTimeUnit::kMonths), "Month");
}

// Every row starts from the delete row and changes only its differences. A CheckBoxState pairs an
// enabled flag with a CheckChange for the box's check mark.
TEST(JobPropertiesRulesTest, EveryActionSetsItsRowOfDependentControls) {
  constexpr CheckBoxState on{true, CheckChange::kKeep};
  constexpr CheckBoxState off_clear{false, CheckChange::kClear};
  constexpr CheckBoxState on_checked{true, CheckChange::kCheck};
  constexpr CheckBoxState off_checked{false, CheckChange::kCheck};
  ActionControls removing;
  removing.zip = off_clear;
  removing.delete_empty_folders = on;
  removing.keep_subfolders = off_clear;
  removing.purge_if_all_old = on;
  removing.shortcut = off_clear;
  removing.help_file = on;
  removing.touch_source = off_clear;
  removing.touch_destination = off_clear;

  ActionControls move = removing;
  move.move_destination = true;
  move.formatter_list = move.add_format = true;
  // Move enables the zip box with kClear, while copy below keeps it.
  move.zip = {true, CheckChange::kClear};
  move.keep_subfolders = on_checked;
  move.rewrite_choice = move.choose_rewrite = true;
  move.shortcut = on;
  move.touch_destination = on;

  ActionControls copy = move;
  copy.move_destination = false;
  copy.copy_destination = true;
  copy.zip = on;
  copy.shortcut = off_clear;
  copy.touch_source = on;

  ActionControls archive = removing;
  archive.reset_formatter = true;
  archive.add_format = true;
  // Archiving disables the zip box yet marks it kCheck and bold.
  archive.zip = off_checked;
  archive.zip_bold = true;
  archive.keep_subfolders = off_checked;
  archive.rewrite_choice = true;

  ActionControls report = removing;
  report.reset_formatter = true;
  report.delete_empty_folders = off_clear;
  report.keep_subfolders = off_checked;
  report.purge_if_all_old = {true, CheckChange::kClear};
  report.help_file = off_clear;

  // Delete and recycle bin share the same removing row.
  const std::pair<TKeepFileAction, ActionControls> rows[] = {
      {TKeepFileAction::afDelete, removing},  {TKeepFileAction::afRecycleBin, removing},
      {TKeepFileAction::afMove, move},        {TKeepFileAction::afCopy, copy},
      {TKeepFileAction::afMakeArchive, archive}, {TKeepFileAction::afReport, report},
  };
  for (const auto& [action, expected] : rows) {
    EXPECT_TRUE(ControlsForAction(action) == expected) << KeepFileActionName(action);
  }
}

TEST(JobPropertiesRulesTest, FormatterFitsOnlyWhenTheDestinationAndExpansionMakeAPath) {
  struct Case {
    const char* destination;
    const char* formatter;
    bool fits;
  };
  // A formatter fits when the destination joined with its expansion forms a whole path. With an
  // empty destination, only a formatter starting with <work.folder> does this, because the work
  // folder given is absolute. A "?" left after expansion makes it unfit.
  const Case cases[] = {
      {"", "<work.folder>/old/<file.name.ext>", true},
      {"", "<YY><MM><DD>_<file.name.ext>", false},
      {"/archive", "<YY><MM><DD>_<file.name.ext>", true},  // a trailing "/" is added
      {"/archive/", "<file.name.ext>", true},
      {"/archive", "<file.name.ext>?", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatterFits("/home/u/work", c.destination, c.formatter), c.fits)
        << c.destination << " + " << c.formatter;
  }
}

// ValidateProperties returns nothing when the input is accepted. Otherwise it returns the first
// failure, with the page and control to show and the message lines. Equal folders are checked
// before the description, and the description before the destination.
TEST(JobPropertiesRulesTest, ValidationReportsTheFirstFailureInItsOrder) {
  const PropertiesInput good{TKeepFileAction::afMove, "Job", "/data", "/archive", ""};
  auto with = [&](auto change) {
    PropertiesInput input = good;
    change(input);
    return input;
  };
  struct Case {
    const char* what;
    PropertiesInput input;
    std::optional<PropertiesPage> page;  // nullopt: accepted
    PropertiesControl control;
    std::string first_line;
  };
  const Case cases[] = {
      {"all good", good, std::nullopt, {}, ""},
      {"same folders, letters compared in upper case",
       with([](PropertiesInput& i) {
         i.action = TKeepFileAction::afCopy;
         // Folders are compared in upper case, so c:/data equals C:/DATA for a copy.
         i.work_folder = "c:/data";
         i.destination = "C:/DATA";
         i.description.clear();  // the equal folders are reported first
       }),
       PropertiesPage::kSettings, PropertiesControl::kDestination,
       "The StartFolder and Destination doesn't be equal."},
      {"same folders do not matter when deleting",
       with([](PropertiesInput& i) {
         // Equal folders are accepted when deleting.
         i.action = TKeepFileAction::afDelete;
         i.destination = "/data";
       }),
       std::nullopt, {}, ""},
      {"empty description before destination",
       with([](PropertiesInput& i) {
         i.description.clear();
         i.destination.clear();
       }),
       PropertiesPage::kSettings, PropertiesControl::kDescription,
       "Please enter Description of task."},
      {"empty destination without formatter",
       with([](PropertiesInput& i) { i.destination.clear(); }), PropertiesPage::kSettings,
       PropertiesControl::kDestination, "Please enter Destination folder OR select a formatter."},
      {"empty destination, whole-path formatter",
       with([](PropertiesInput& i) {
         i.destination.clear();
         i.formatter = "<work.folder>/old/<file.name.ext>";
       }),
       std::nullopt, {}, ""},
      {"empty destination, relative formatter",
       with([](PropertiesInput& i) {
         i.destination.clear();
         i.formatter = "<YY><MM><DD>_<file.name.ext>";
       }),
       PropertiesPage::kSettings, PropertiesControl::kDestination,
       "Please enter Destination folder OR select a formatter."},
      {"destination with a formatter leaving a bad character",
       with([](PropertiesInput& i) { i.formatter = "<file.name.ext>|"; }),
       PropertiesPage::kAdditional, PropertiesControl::kFormatterList,
       "Wrong Formatter for current task."},
      {"report needs no destination",
       with([](PropertiesInput& i) {
         i.action = TKeepFileAction::afReport;
         i.destination.clear();
       }),
       std::nullopt, {}, ""},
  };
  for (const Case& c : cases) {
    const auto failure = ValidateProperties(c.input);
    ASSERT_EQ(failure.has_value(), c.page.has_value()) << c.what;
    if (!failure) continue;
    EXPECT_EQ(failure->page, *c.page) << c.what;
    EXPECT_EQ(failure->control, c.control) << c.what;
    EXPECT_EQ(failure->message.front(), c.first_line) << c.what;
  }
  // A missing destination also sets colour and carries a four-line note.
  const auto missing = ValidateProperties(with([](PropertiesInput& i) { i.destination.clear(); }));
  EXPECT_TRUE(missing->colour);
  EXPECT_EQ(missing->note.size(), 4U);
}

TEST(JobPropertiesRulesTest, TypedTextsAreCleaned) {
  bool dropped = false;
  EXPECT_EQ(FilterHelpFileName("a/b\\c\"d:e*f>g<h|i?j.txt", &dropped), "abcdefghij.txt");
  EXPECT_TRUE(dropped);
  EXPECT_EQ(FilterHelpFileName("Where_my_files.txt", &dropped), "Where_my_files.txt");
  EXPECT_FALSE(dropped);

  // NormalizeMask trims blanks, drops empty and repeated entries, and sorts the rest. When *.* is
  // present, it alone remains.
  const std::pair<const char*, const char*> masks[] = {
      {"*.txt,*.doc,*.txt", "*.doc,*.txt"},
      {" *.b , *.a ", "*.a,*.b"},
      {"*.txt,*.*,*.doc", "*.*"},
      {"", ""},
      {",,", ""},
  };
  for (const auto& [typed, normal] : masks) EXPECT_EQ(NormalizeMask(typed), normal) << typed;
}

TEST(JobPropertiesRulesTest, ScheduleTimeIsLimitedAndFlagsCorrections) {
  struct Case {
    const char* typed;
    const char* text;
    bool corrected;
  };
  // The text is read as a fixed "HH:MM" field where blanks count as 0: "1 :5 " is 10:50, and "7"
  // is 70:00. Hours are then limited to 23 and minutes to 59, and corrected records whether a
  // limit was applied.
  const Case cases[] = {
      {"25:70", "23:59", true}, {"12:00", "12:00", false}, {"1 :5 ", "10:50", false},
      {"  :  ", "00:00", false}, {"23:60", "23:59", true},  {"24:00", "23:00", true},
      {"7", "23:00", true},  // a fixed field: "7 :  " is 70:00
  };
  for (const Case& c : cases) {
    const ScheduleTimeText result = NormalizeScheduleTime(c.typed);
    EXPECT_EQ(result.text, c.text) << c.typed;
    EXPECT_EQ(result.corrected, c.corrected) << c.typed;
  }
}

TEST(JobPropertiesRulesTest, SliderMaximumFollowsTheKeepTime) {
  struct Case {
    KeepTimeControls keep;
    bool hours;
    bool unit_enabled;
    bool force_minutes;
    int maximum;
  };
  // With the keep time in days and hours on, the maximum is 24. In years without hours, it is 120.
  // A keep time in hours or minutes disables the unit and forces minutes. The maximum is then 60
  // for hours, 2 for one minute, and 90 for 90 minutes.
  const Case cases[] = {
      {{3, TKeepTimeUnit::kDays}, true, true, false, 24},
      {{3, TKeepTimeUnit::kYears}, false, true, false, 120},
      {{5, TKeepTimeUnit::kHours}, true, false, true, 60},
      {{1, TKeepTimeUnit::kMinutes}, true, false, true, 2},
      {{90, TKeepTimeUnit::kMinutes}, false, false, true, 90},
  };
  for (const Case& c : cases) {
    const ScheduleSlider slider = ScheduleSliderFor(c.keep, c.hours);
    EXPECT_EQ(slider.unit_enabled, c.unit_enabled) << c.keep.value;
    EXPECT_EQ(slider.force_minutes, c.force_minutes) << c.keep.value;
    EXPECT_EQ(slider.maximum, c.maximum) << c.keep.value;
  }
}

TEST(JobPropertiesRulesTest, ShortcutExampleRow) {
  const std::string url = "ftp://host/arch";
  // With the first flag off, the row is empty. Otherwise it names the example file, the
  // destination, the shortcut file and its target. The second flag makes the target the
  // destination itself, and the third puts the URL in place of the destination folder.
  EXPECT_TRUE(ShortcutExample(false, false, true, url, "/arch") == ShortcutExampleRow{});
  EXPECT_TRUE(ShortcutExample(true, false, false, url, "/arch") ==
              (ShortcutExampleRow{"example.txt", "/arch", "example.txt.url", "/arch/example.txt"}));
  EXPECT_TRUE(ShortcutExample(true, true, false, url, "/arch/") ==
              (ShortcutExampleRow{"example.txt", "/arch/", "example.txt.url", "/arch/"}));
  EXPECT_TRUE(
      ShortcutExample(true, false, true, url, "/arch") ==
      (ShortcutExampleRow{"example.txt", "/arch", "example.txt.url", url + "/example.txt"}));
}

TEST(JobPropertiesRulesTest, NewJobDefaultsLiveBelowTheHomeFolder) {
  // The default folders are appended to the given home folder, which ends in "/". A new job moves
  // files, keeps them seven days, includes *.*, and suggests Where_my_files.txt as its help file.
  const NewJobDefaults d = DefaultsForNewJob("/home/ann/");
  EXPECT_EQ(d.work_folder, "/home/ann/Folder_to_purge");
  EXPECT_EQ(d.destination, "/home/ann/Keep_old_files");
  EXPECT_EQ(DefaultsForNewJob("/").work_folder, "/Folder_to_purge");
  EXPECT_EQ(d.action, TKeepFileAction::afMove);
  EXPECT_EQ(KeepTimeFromControls(d.keep_time), 7);
  EXPECT_EQ(d.include_list, std::vector<std::string>{"*.*"});
  EXPECT_EQ(d.week, 0x7F);
  EXPECT_EQ(d.schedule_mode, 1);
  EXPECT_EQ(d.schedule_every, 2);
  EXPECT_EQ(d.help_file_name, "Where_my_files.txt");
}

}  // namespace
}  // namespace bramble
