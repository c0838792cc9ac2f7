/*
 * Checks the pure helpers behind the log view's filters by tables of inputs and results. They
 * cover the first day each time entry reaches back to, the action words each action entry keeps,
 * and the job folders that are read. They also cover a job's log file names per logging mode and
 * the parsing of a line's date and time fields.
 */
#include "core/logview/log_filter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "core/logview/log_file_list.h"
#include "core/logview/log_row_parse.h"

namespace bramble {
namespace {

LocalDateTime Date(int year, int month, int day) {
  LocalDateTime date;
  date.year = year;
  date.month = month;
  date.day = day;
  return date;
}

struct StartCase {
  LocalDateTime today;
  int entry;
  LocalDateTime start;
};

TEST(TimeFilterStartDate, CountsBackAcrossMonthAndYearEnds) {
  const LocalDateTime may20 = Date(2024, 5, 20);
  // tfLastDay gives today, entries 2 to 6 go back n - 1 days (6 on 20 May gives 15 May), and the
  // week entries go back 6, 13 and 20 days. An N-month entry gives the first of the month N - 1
  // back, with the half year counting as six. tfLastYear gives 1 January of this year. tfAllTime,
  // like the unknown entry 99, gives 1 January three years back.
  const StartCase cases[] = {
      {may20, tfAllTime, Date(2021, 1, 1)},
      {may20, tfLastDay, Date(2024, 5, 20)},
      {may20, 2, Date(2024, 5, 19)},
      {may20, 3, Date(2024, 5, 18)},
      {may20, 4, Date(2024, 5, 17)},
      {may20, 5, Date(2024, 5, 16)},
      {may20, 6, Date(2024, 5, 15)},
      {may20, tfLastWeek, Date(2024, 5, 14)},
      {may20, tfLast2Weeks, Date(2024, 5, 7)},
      {may20, tfLast3Weeks, Date(2024, 4, 30)},
      {may20, tfLastMonth, Date(2024, 5, 1)},
      {may20, tfLast2Months, Date(2024, 4, 1)},
      {may20, tfLast3Months, Date(2024, 3, 1)},
      {may20, tfLastHalfYear, Date(2023, 12, 1)},
      {may20, tfLastYear, Date(2024, 1, 1)},
      {Date(2024, 2, 10), tfLast3Months, Date(2023, 12, 1)},
      {Date(2024, 3, 31), tfLastHalfYear, Date(2023, 10, 1)},
      {Date(2024, 1, 15), tfLast2Months, Date(2023, 12, 1)},
      {Date(2024, 3, 1), 2, Date(2024, 2, 29)},
      {Date(2023, 3, 1), 2, Date(2023, 2, 28)},
      {Date(2024, 1, 3), tfLastWeek, Date(2023, 12, 28)},
      {Date(2024, 1, 3), 99, Date(2021, 1, 1)},
  };
  // The later rows cross year ends and leap days: entry 2 on 1 March gives 29 February in 2024 but
  // 28 February in 2023. The start hour must be 0 every time.
  for (const StartCase& c : cases) {
    const LocalDateTime start = TimeFilterStartDate(c.entry, c.today);
    EXPECT_EQ((std::array{start.year, start.month, start.day, start.hour}),
              (std::array{c.start.year, c.start.month, c.start.day, 0}))
        << "entry " << c.entry << " on " << c.today.day << "." << c.today.month << "."
        << c.today.year;
  }
}

TEST(ActionFilter, EachEntryKeepsExactlyItsWords) {
  // Row i lists the words entry i keeps; an entry equal to afAllActions keeps every word instead.
  const std::vector<std::vector<std::string_view>> expected = {
      {},
      {"Archived", "Archived Total"},
      {"Deleted", "Delete Total"},
      {"RecycleBin", "RecycleBin Total"},
      {"Moved", "Moved & Zip", "Move Total"},
      {"Copy", "Copy & Zip", "Copy Total"},
      {"Report", "Report Total"},
      {"Error"},
      {"Delete Folder", "Recreate Folder"},
      {"Create Shortcut", "Delete Shortcut"},
      {"Thread Started.", "Thread Finished.", "Thread Stoped."},
      {"Move Total", "Copy Total", "Report Total", "Delete Total", "Archived Total",
       "RecycleBin Total"},
  };
  // Words that no single entry keeps, among them the empty word and a lower-case "moved", so
  // matching must be exact and case-sensitive.
  std::set<std::string_view> words = {"Ignored", "Included", "NOT Included",
                                      "Warning", "",         "moved"};
  for (const auto& list : expected) words.insert(list.begin(), list.end());

  for (int entry = 0; entry < static_cast<int>(expected.size()); ++entry) {
    const auto& kept = expected[static_cast<std::size_t>(entry)];
    for (const std::string_view word : words) {
      const bool keeps =
          entry == afAllActions || std::find(kept.begin(), kept.end(), word) != kept.end();
      EXPECT_EQ(ActionFilterKeeps(entry, word), keeps) << "entry " << entry << ": " << word;
    }
  }
}

TEST(JobFoldersToRead, AllJobsOnceEachOrTheChosenOne) {
  const std::vector<std::string> folders = {"/a", "/b", "/a", "/c"};
  // 0 reads each folder once in first-seen order, 2 reads only the second folder, and 5 is past
  // the end and reads none.
  EXPECT_EQ(JobFoldersToRead(folders, 0), (std::vector<std::string>{"/a", "/b", "/c"}));
  EXPECT_EQ(JobFoldersToRead(folders, 2), (std::vector<std::string>{"/b"}));
  EXPECT_TRUE(JobFoldersToRead(folders, 5).empty());
}

TEST(JobLogFileNames, OldFormatFirstThenCurrentInTheModesOrder) {
  // Mode 1 makes one name per day from the start date to today inclusive, which in 2024 is 28 and
  // 29 February and 1 March. All old ".log" names come before the ".v214.log" ones, and the key
  // "/w_x" becomes "_w__x".
  TLogSettings settings{"/logs/", 1, 0};
  const LocalDateTime today{2024, 3, 1, 9, 0, 0, 0, 5};
  EXPECT_EQ(JobLogFileNames(settings, "/w_x", Date(2024, 2, 28), today),
            (std::vector<std::string>{"/logs/_w__x28.02.2024.log", "/logs/_w__x29.02.2024.log",
                                      "/logs/_w__x01.03.2024.log", "/logs/_w__x28.02.2024.v214.log",
                                      "/logs/_w__x29.02.2024.v214.log",
                                      "/logs/_w__x01.03.2024.v214.log"}));
  settings.LoggingMode = 0;
  EXPECT_EQ(JobLogFileNames(settings, "/w", Date(2021, 1, 1), today),
            (std::vector<std::string>{"/logs/_w.log", "/logs/_w.v214.log"}));
  settings.LoggingMode = 7;  // counts as 2
  // Mode 2 names the seven weekdays from Sunday to Saturday, old before current, although start
  // and today are the same day.
  const std::vector<std::string> weekdays = JobLogFileNames(settings, "/w", today, today);
  ASSERT_EQ(weekdays.size(), 14u);
  EXPECT_EQ(weekdays[0], "/logs/_w.Sunday.log");
  EXPECT_EQ(weekdays[6], "/logs/_w.Saturday.log");
  EXPECT_EQ(weekdays[7], "/logs/_w.Sunday.v214.log");
  EXPECT_EQ(weekdays[13], "/logs/_w.Saturday.v214.log");
}

TEST(LogFields, DatesAndTimesReadAsTheLogViewReadsThem) {
  struct DateCase {
    std::string_view field;
    int year, month, day;  // year 0: not a date
  };
  // A date needs day, month and a four-digit year joined by '.' or '/', and it must exist: 29.02
  // is accepted only in a leap year. A fourth part is rejected.
  const DateCase dates[] = {
      {"20.05.2024", 2024, 5, 20}, {"5.3.2013", 2013, 3, 5},
      {"5/3/2013", 2013, 3, 5},    {"29.02.2024", 2024, 2, 29},
      {"29.02.2023", 0, 0, 0},     {"xx", 0, 0, 0},
      {"5.3.13", 0, 0, 0},         {"", 0, 0, 0},
      {"1.2.3.2024", 0, 0, 0},
  };
  for (const DateCase& c : dates) {
    const std::optional<LocalDateTime> date = ParseLogDateField(c.field);
    ASSERT_EQ(date.has_value(), c.year != 0) << c.field;
    if (date) {
      EXPECT_EQ((std::array{date->year, date->month, date->day}),
                (std::array{c.year, c.month, c.day}))
          << c.field;
    }
  }
  struct TimeCase {
    std::string_view field;
    int hour, minute, second, millisecond;  // hour -1: not a time
  };
  // Times take ':' or '-', missing seconds and milliseconds count as 0, and 24:00 is out of range.
  const TimeCase times[] = {
      {"10:15:30.250", 10, 15, 30, 250}, {"10-15-30", 10, 15, 30, 0}, {"23:59", 23, 59, 0, 0},
      {"24:00:00.000", -1, 0, 0, 0},     {"ab", -1, 0, 0, 0},         {"", -1, 0, 0, 0},
  };
  for (const TimeCase& c : times) {
    const std::optional<LocalDateTime> time = ParseLogTimeField(c.field);
    ASSERT_EQ(time.has_value(), c.hour >= 0) << c.field;
    if (time) {
      EXPECT_EQ((std::array{time->hour, time->minute, time->second, time->millisecond}),
                (std::array{c.hour, c.minute, c.second, c.millisecond}))
          << c.field;
    }
  }
}

}  // namespace
}  // namespace bramble
