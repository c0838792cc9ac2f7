/*
 * Checks ClearOldLogFiles in its three modes. Mode 0 trims the single file from the front to whole
 * UTF-16 lines within a byte limit, through CutLogFromFront. Mode 1 deletes dated files, walking
 * day by day until the first file young enough to keep. Mode 2 empties the weekday file when it
 * was last written on another date. Each mode is also checked to go on appending after the
 * cleanup.
 */
#include "core/logs/log_cleanup.h"

#include <gtest/gtest.h>

#include "core/logs/job_log_fixture.h"
#include "core/logs/keep_file_logger.h"
#include "core/time/date_time.h"

namespace bramble::testing {
namespace {

using LogCleanupTest = JobLogTest;

// Thirty lines of 100 bytes each: 48 characters and CR LF.
std::string ThirtyLines() {
  std::string text;
  for (int i = 0; i < 30; ++i) {
    // Lines below 10 get a leading "0", so each has 46 letters and two digits. Fifty UTF-16 units
    // of two bytes each make exactly 100 bytes per line and 3000 in all.
    text += std::string(46, static_cast<char>('A' + i % 26)) + (i < 10 ? "0" : "") +
            std::to_string(i) + "\r\n";
  }
  return text::Utf8ToUtf16Le(text);
}

TEST_F(LogCleanupTest, OneFileModeCutsFromTheFrontToWholeLines) {
  const std::string lines = ThirtyLines();
  ASSERT_EQ(lines.size(), 3000u);
  const std::string name = "_srv_old.v214.log";
  dir_.WriteFile(name, lines);
  const TLogSettings settings = Settings(0, 1);  // 1 KB
  TKeepFileLogger logger("/srv/old", settings);

  logger.ClearOldLogFiles();
  // 1024 bytes from the end reach into line 20; the file starts with line 21.
  EXPECT_EQ(dir_.ReadFile(name), lines.substr(2000));

  // The logger goes on appending at the new end.
  ASSERT_TRUE(logger.AddLog(MakeShortLogRecord("Ignored", "/srv/old/x")));
  // The ten surviving lines are read as records, and the new one makes 11, so the append lands
  // after the trimmed content.
  EXPECT_EQ(ReadRecords(dir_ / name).size(), 11u);
}

TEST(CutLogFromFront, KeepsUnitsAlignedEmptiesAtZeroAndLeavesSmallFiles) {
  TempDir dir;
  const std::string lines = ThirtyLines();
  struct Case {
    std::string content;
    std::int64_t limit;
    std::string expected;
  } cases[] = {
      {lines, 1023, lines.substr(2000)},
      {lines + "x", 1025, lines.substr(2000) + "x"},  // odd size: an odd start would miss LF
      {lines, 0, ""},
      {lines, 3000, lines},
      {text::Utf8ToUtf16Le("no line feed at all"), 4, ""},
  };
  for (const Case& c : cases) {
    const std::string path = dir.WriteFile("log", c.content);
    // Each case rewrites the same file, so no case sees the result of the one before.
    ASSERT_TRUE(CutLogFromFront(path, c.limit)) << c.limit;
    EXPECT_EQ(dir.ReadFile("log"), c.expected) << c.limit;
  }
  EXPECT_FALSE(CutLogFromFront(dir / "missing", 0));
}

TEST_F(LogCleanupTest, DayModeDeletesOldDaysUpToTheFirstYoungOne) {
  const TLogSettings settings = Settings(1, 31);
  TKeepFileLogger logger("/srv/old", settings);  // 5 March, 10:00
  const char* files[] = {
      "_srv_old03.03.2012.v214.log",    // before the walk: never deleted
      "_srv_old04.03.2012.v214.log",    // one year and one day ago: deleted
      "_srv_old31.01.2013.v214.log",    // deleted
      "_srv_old01.02.2013.1.v214.log",  // indexed: never deleted
      "_srv_old02.02.2013.v214.log",    // 31 days ago, 10:00 is past its midnight: deleted
      "_srv_old03.02.2013.v214.log",    // 30 days ago: young, the walk stops
      "_srv_old04.02.2012.v214.log",    // (a date before the walk again)
  };
  // Empty files are enough, since only their names carry the dates. The checks show that indexed
  // names and dates before the walk's start stay whatever order the files were written in.
  for (const char* name : files) dir_.WriteFile(name, "");
  logger.ClearOldLogFiles();

  EXPECT_TRUE(EntryExists(dir_ / "_srv_old03.03.2012.v214.log"));
  EXPECT_FALSE(EntryExists(dir_ / "_srv_old04.03.2012.v214.log"));
  EXPECT_FALSE(EntryExists(dir_ / "_srv_old31.01.2013.v214.log"));
  EXPECT_TRUE(EntryExists(dir_ / "_srv_old01.02.2013.1.v214.log"));
  EXPECT_FALSE(EntryExists(dir_ / "_srv_old02.02.2013.v214.log"));
  EXPECT_TRUE(EntryExists(dir_ / "_srv_old03.02.2013.v214.log"));
  EXPECT_TRUE(EntryExists(dir_ / "_srv_old04.02.2012.v214.log"));
  // The test never writes today's file, so the logger itself made the file it writes to, and the
  // walk keeps it.
  EXPECT_TRUE(EntryExists(dir_ / "_srv_old05.03.2013.v214.log"));
}

// A limit of 0 days (the stored default) leaves no day young enough, today's included; the file
// the logger writes must still stay, or the coming records would go to a deleted file.
TEST_F(LogCleanupTest, DayModeNeverDeletesTheFileItWrites) {
  const TLogSettings settings = Settings(1, 0);
  TKeepFileLogger logger("/srv/old", settings);
  dir_.WriteFile("_srv_old04.03.2013.v214.log", "");
  ASSERT_TRUE(logger.AddLog(MakeShortLogRecord("Ignored", "/srv/old/a")));
  logger.ClearOldLogFiles();
  // Yesterday's file is past a limit of 0 days and goes.
  EXPECT_FALSE(EntryExists(dir_ / "_srv_old04.03.2013.v214.log"));
  ASSERT_TRUE(logger.AddLog(MakeShortLogRecord("Ignored", "/srv/old/b")));
  // Both records land in today's file, so the cleanup between them left the open file in place.
  EXPECT_EQ(ReadRecords(dir_ / "_srv_old05.03.2013.v214.log").size(), 2u);
}

TEST_F(LogCleanupTest, DayModeStopsAtAYoungFileEvenWithOldOnesAfterIt) {
  const TLogSettings settings = Settings(1, 31);
  TKeepFileLogger logger("/srv/old", settings);
  // The young file is written first to show that the walk follows the dates in the names, not
  // creation order: the older file still goes.
  dir_.WriteFile("_srv_old10.02.2013.v214.log", "");
  dir_.WriteFile("_srv_old01.01.2013.v214.log", "");
  logger.ClearOldLogFiles();
  EXPECT_FALSE(EntryExists(dir_ / "_srv_old01.01.2013.v214.log"));
  EXPECT_TRUE(EntryExists(dir_ / "_srv_old10.02.2013.v214.log"));
}

TEST_F(LogCleanupTest, WeekdayModeEmptiesAFileLastWrittenOnAnotherDate) {
  const TLogSettings settings = Settings(2);
  TKeepFileLogger logger("/srv/old", settings);
  ASSERT_TRUE(logger.AddLog(MakeShortLogRecord("Ignored", "/srv/old/today")));
  const std::string monday = dir_.WriteFile("_srv_old.Monday.v214.log", "other weekday");
  SetLastWrite(monday, {2013, 2, 25, 12, 0, 0, 0, 0});

  // One second past today's midnight still counts as today, so the file keeps its record.
  SetLastWrite(logger.FileName(), {2013, 3, 5, 0, 0, 1, 0, 0});
  logger.ClearOldLogFiles();  // written today: stays
  EXPECT_EQ(ReadRecords(logger.FileName()).size(), 1u);

  // The same weekday one week earlier, at 23:59, is another date, so the file is emptied. The next
  // record starts it afresh as the only record.
  SetLastWrite(logger.FileName(), {2013, 2, 26, 23, 59, 0, 0, 0});
  logger.ClearOldLogFiles();
  EXPECT_EQ(dir_.ReadFile("_srv_old.Tuesday.v214.log"), "");
  ASSERT_TRUE(logger.AddLog(MakeShortLogRecord("Ignored", "/srv/old/new")));
  const std::vector<TLogRecord> records = ReadRecords(logger.FileName());
  ASSERT_EQ(records.size(), 1u);
  // Field 3 holds the record's path.
  EXPECT_EQ(records[0].Fields[3], "/srv/old/new");
  // Only the file for the clock's weekday is checked; the Monday file keeps its content even
  // though it was last written on another date.
  EXPECT_EQ(dir_.ReadFile("_srv_old.Monday.v214.log"), "other weekday");
}

TEST_F(LogCleanupTest, WeekdayModeStartsTheWeekdayFileAfreshAWeekLater) {
  const TLogSettings settings = Settings(2);
  TKeepFileLogger logger("/srv/old", settings);  // Tuesday
  ASSERT_TRUE(logger.AddLog(MakeShortLogRecord("Ignored", "/srv/old/tuesday")));
  SetLastWrite(logger.FileName(), kMarch5);
  clock_.Advance(std::chrono::hours(24));
  ASSERT_TRUE(logger.AddLog(MakeShortLogRecord("Ignored", "/srv/old/wednesday")));
  SetLastWrite(logger.FileName(), {2013, 3, 6, 10, 0, 0, 0, 0});

  // Six more days bring the clock back to Tuesday. The Tuesday file was last written a week
  // before, so it is emptied, while the Wednesday file is not today's and keeps its record.
  clock_.Advance(std::chrono::hours(24 * 6));  // Tuesday again
  logger.ClearOldLogFiles();
  EXPECT_EQ(dir_.ReadFile("_srv_old.Tuesday.v214.log"), "");
  EXPECT_EQ(ReadRecords(dir_ / "_srv_old.Wednesday.v214.log").size(), 1u);
}

TEST_F(LogCleanupTest, WeekdayModeRecreatesARemovedFile) {
  const TLogSettings settings = Settings(2);
  TKeepFileLogger logger("/srv/old", settings);
  // The removal succeeds, so the logger made its file when it was constructed. The cleanup copes
  // with the missing file, and AddLog creates it again.
  ASSERT_TRUE(RemoveFile(logger.FileName()));
  logger.ClearOldLogFiles();
  ASSERT_TRUE(logger.AddLog(MakeShortLogRecord("Ignored", "/srv/old/x")));
  EXPECT_EQ(ReadRecords(logger.FileName()).size(), 1u);
}

}  // namespace
}  // namespace bramble::testing
