/*
 * Checks LoadLogTable, which finds the action logs of the given jobs under the settings' log
 * folder and turns each line into a row of the log view. Each test writes files through the
 * fixture, UTF-16LE for current logs and plain bytes for old ones. It then loads them with a
 * filter of time entry, action entry and job and compares the rows, mostly through Subjects. The
 * cases cover file order per logging mode, a row's cells, filtering, warning rows for bad lines
 * and unreadable files, byte-exact names, chunked reading with progress, and cancelling.
 */
#include "core/logview/log_loader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "core/logs/keep_file_logger.h"
#include "core/logs/log_record.h"
#include "core/logview/log_row_parse.h"
#include "core/text/language.h"
#include "core/time/date_time.h"
#include "core/time/locale_date_time.h"
#include "log_view_fixture.h"
#include "platform/fs/file_result.h"

namespace bramble {
namespace {

using testing::LogViewTest;
using testing::TempDir;

// Column 5 of every row, warning rows as "^" + the file's base name.
std::vector<std::string> Subjects(const TLogTable& table) {
  std::vector<std::string> subjects;
  for (const TLogRow& row : table.Rows) {
    const std::string& file = row[lcDestination];
    // Warning rows are recognised by their mark and show only their file's base name.
    subjects.push_back(row[lcMark] == kMarkWarning ? "^" + file.substr(file.rfind('/') + 1)
                                                   : row[lcFile]);
  }
  return subjects;
}

TEST_F(LogViewTest, EachModeReadsOldFilesThenCurrentOnesWithTheirPartsFirst) {
  // Two jobs; /a's folder key is "_a", /b's "_b". Today is Monday 20.05.2024.
  struct ModeCase {
    int mode;
    int time_entry;
    std::vector<std::pair<std::string, std::string>> files;  // name, subject of its one record
    std::vector<std::string> expected;
  };
  // Per job, old ".log" files come first, then current ones, each preceded by its numbered parts
  // from 1 upwards. Parts stop at the first missing number, so part 4 after a gap is never read.
  // All of job /a's files come before /b's.
  const std::vector<ModeCase> cases = {
      {0,
       tfAllTime,
       {{"_a.v214.log", "a-current"},
        {"_a.2.v214.log", "a-part2"},
        {"_a.1.v214.log", "a-part1"},
        {"_a.4.v214.log", "a-part4-after-a-gap"},
        {"_a.log", "a-old"},
        {"_b.v214.log", "b-current"}},
       {"a-old", "a-part1", "a-part2", "a-current", "b-current"}},
      {1,
       3,  // "Last 2 Days": yesterday and today
       {{"_a17.05.2024.v214.log", "a-too-old"},
        {"_a20.05.2024.v214.log", "a-today"},
        {"_a19.05.2024.1.v214.log", "a-yesterday-part1"},
        {"_a19.05.2024.v214.log", "a-yesterday"},
        {"_a19.05.2024.log", "a-yesterday-old"},
        {"_b20.05.2024.log", "b-today-old"},
        {"_b20.05.2024.1.v214.log", "b-today-part1"}},
       {"a-yesterday-old", "a-yesterday-part1", "a-yesterday", "a-today", "b-today-old",
        "b-today-part1"}},
      {1,
       tfAllTime,  // day files from 1 January three years back
       {{"_a31.12.2020.v214.log", "a-too-old"}, {"_a01.01.2021.v214.log", "a-first"}},
       {"a-first"}},
      {2,
       tfAllTime,
       {{"_a.Saturday.v214.log", "a-saturday"},
        {"_a.Sunday.v214.log", "a-sunday"},
        {"_a.Monday.log", "a-monday-old"},
        {"_a.Monday.1.v214.log", "a-monday-part1"}},
       {"a-monday-old", "a-sunday", "a-monday-part1", "a-saturday"}},
  };
  // Mode 1 reads only dated files from the filter's first day on, so 17 May falls outside. Over
  // all time it starts at 1 January 2021, leaving out 31 December 2020. Mode 2 reads weekday files
  // from Sunday to Saturday, old ones first, although today is a Monday.
  for (const ModeCase& c : cases) {
    TempDir logs;
    settings.LogPath = logs.path() + "/";
    settings.LoggingMode = c.mode;
    for (const auto& [name, subject] : c.files) {
      // Each record is dated today, so only the file choice decides what is read.
      const std::string line = Line("20.05.2024", "Deleted", subject);
      if (name.ends_with(".v214.log")) {
        logs.WriteFile(name, text::Utf8ToUtf16Le(line + "\r\n"));
      } else {
        logs.WriteFile(name, line + "\r\n");
      }
    }
    // A job value of 0 reads every job listed.
    const TLogTable table = LoadLogTable(settings, {"/a", "/b"}, {c.time_entry, afAllActions, 0});
    EXPECT_EQ(Subjects(table), c.expected) << "mode " << c.mode << ", entry " << c.time_entry;
  }
}

TEST_F(LogViewTest, RowsCarryTheLocaleDateAndTimeTheFieldsAndTheRowCheck) {
  settings.LoggingMode = 0;
  const std::string kept = dir.WriteFile("kept.txt", "x");
  // The third line has two fields more than a row has cells; those fields are dropped.
  WriteUtf16("_w.v214.log",
             {Line("05.03.2024", "Report", kept), Line("06.03.2024", "Report", dir / "gone.txt"),
              "20.05.2024\t08:09:10.011\tMoved\t/src/f\tto file /nowhere/f\t12\t34\textra\tmore",
              Line("20.05.2024", "Thread Started.", "/w")},
             /*byte_order_mark=*/true);

  const TLogTable table = LoadLogTable(settings, {"/w"}, {});
  ASSERT_EQ(table.Rows.size(), 4u);
  // 08:09:10.011 is read as 11 ms. The date and time cells are locale text, so the expected row
  // builds them the same way.
  const LocalDateTime moment{2024, 5, 20, 8, 9, 10, 11, 1};
  const TLogRow& moved = table.Rows[2];
  EXPECT_EQ(moved.Cells, (std::array<std::string, kLogColumnCount>{
                             "-", LocaleShortDateText(moment), LocaleLongTimeText(moment), "Moved",
                             "", "/src/f", "to file /nowhere/f", "12", "34"}));
  EXPECT_EQ(moved.Moment, EncodeDateTime(moment));  // what sorting by date and time uses
  // The mark is empty for the report on the existing file and "-" for the one whose file is gone.
  // The moved row is "-" as well and the thread row empty, and loading marks nothing for restore
  // or report.
  EXPECT_EQ(table.Rows[0][lcMark], "");
  EXPECT_EQ(table.Rows[1][lcMark], "-");
  EXPECT_EQ(table.Rows[3][lcMark], "");
  EXPECT_EQ(table.MarkedRestorable + table.MarkedReport, 0);
}

TEST_F(LogViewTest, FiltersKeepTheChosenTimeActionsAndJob) {
  settings.LoggingMode = 0;
  WriteUtf16("_a.v214.log",
             {Line("13.05.2024", "Copy", "/a/week-ago"), Line("14.05.2024", "Copy", "/a/copy"),
              Line("20.05.2024", "Copy Total", "/a/total"), Line("20.05.2024", "Deleted", "/a/del"),
              Line("20.05.2024", "Moved", "/a/moved")});
  WriteUtf16("_b.v214.log", {Line("20.05.2024", "Copy & Zip", "/b/zip")});

  // tfLastWeek from 20 May starts on 14 May, which drops the 13 May copy, and afCopied keeps Copy,
  // Copy Total and Copy & Zip. Job 2 keeps only /b, and job 1 with every action keeps all five /a
  // rows.
  EXPECT_EQ(Subjects(LoadLogTable(settings, {"/a", "/b"}, {tfLastWeek, afCopied, 0})),
            (std::vector<std::string>{"/a/copy", "/a/total", "/b/zip"}));
  EXPECT_EQ(Subjects(LoadLogTable(settings, {"/a", "/b"}, {tfAllTime, afCopied, 2})),
            (std::vector<std::string>{"/b/zip"}));
  EXPECT_EQ(LoadLogTable(settings, {"/a", "/b"}, {tfAllTime, afAllActions, 1}).Rows.size(), 5u);
}

TEST_F(LogViewTest, BadLinesAreSkippedAndGiveOneWarningRowAfterTheirFile) {
  settings.LoggingMode = 0;
  // A bad date, an hour of 25 and an empty line, next to an old file whose row is read first.
  const std::string path = WriteUtf16(
      "_w.v214.log", {Line("xx", "Deleted", "/bad-date"), Line("20.05.2024", "Deleted", "/good"),
                      Line("20.05.2024", "Deleted", "/bad-time", "25:00:00.000"), ""});
  WriteOld("_w.log", {Line("20.05.2024", "Deleted", "/old")});

  // The result is the same with or without a time filter. Bad lines never become rows, and one
  // warning row with the damaged text and the file path follows that file's good rows.
  for (const int time_entry : {int{tfAllTime}, int{tfLastDay}}) {
    const TLogTable table = LoadLogTable(settings, {"/w"}, {time_entry, afAllActions, 0});
    ASSERT_EQ(table.Rows.size(), 3u) << time_entry;
    EXPECT_EQ(table.Rows[0][lcFile], "/old");
    EXPECT_EQ(table.Rows[1][lcFile], "/good");
    EXPECT_EQ(table.Rows[2].Cells,
              (std::array<std::string, kLogColumnCount>{
                  "^", "", "", "Warning", "", LanguageText(kTextLogDamaged), path, "", ""}));
  }
}

TEST_F(LogViewTest, AFileThatCannotBeReadGivesAWarningWithTheSystemsMessage) {
  settings.LoggingMode = 0;
  // A missing file is no fault; a folder or a link at the name is never read.
  ASSERT_EQ(::mkdir((dir / "_folder.v214.log").c_str(), 0755), 0);
  const std::string target = WriteUtf16("elsewhere.log", {Line("20.05.2024", "Deleted", "/x")});
  ASSERT_EQ(::symlink(target.c_str(), (dir / "_link.v214.log").c_str()), 0);

  const TLogTable table = LoadLogTable(settings, {"/missing", "/folder", "/link"}, {});
  ASSERT_EQ(table.Rows.size(), 2u);
  // A folder at the name gives the system's EISDIR text and a link the ELOOP text, so the link is
  // never followed. The missing job's file gives no row at all.
  EXPECT_EQ(table.Rows[0][lcFile], SystemErrorText(EISDIR));
  EXPECT_EQ(table.Rows[0][lcDestination], dir / "_folder.v214.log");
  EXPECT_EQ(table.Rows[1][lcFile], SystemErrorText(ELOOP));
  EXPECT_EQ(table.Rows[1][lcDestination], dir / "_link.v214.log");
  for (const TLogRow& row : table.Rows) EXPECT_EQ(row[lcMark], "^");
}

TEST_F(LogViewTest, ANameThatIsNotUtf8ComesBackByteExact) {
  settings.LoggingMode = 0;
  // Bytes outside UTF-8, a tab and a CR LF, which would otherwise split a field or a line.
  const std::string name = "/data/caf\xE9\tnew\r\nline\xFF";
  {
    // The block ends the logger's life before the table is loaded.
    TKeepFileLogger logger("/w", settings);
    ASSERT_TRUE(logger.AddLog(MakeLogRecord("Deleted", name, "", "7")));
  }
  const TLogTable table = LoadLogTable(settings, {"/w"}, {});
  ASSERT_EQ(table.Rows.size(), 1u);
  EXPECT_EQ(table.Rows[0][lcFile], name);
  EXPECT_EQ(table.Rows[0][lcFileSize], "7");
}

TEST_F(LogViewTest, LinesCrossingReadChunksComeWholeAndProgressReachesTheEnd) {
  settings.LoggingMode = 0;
  std::string bytes;
  constexpr int kLines = 3000;  // about 380 KB: several read chunks
  for (int i = 0; i < kLines; ++i) {
    bytes += text::Utf8ToUtf16Le(Line("20.05.2024", "Deleted", "/f/" + std::to_string(i)) + "\r\n");
  }
  const std::string path = dir.WriteFile("_w.v214.log", bytes);
  std::int64_t last_done = 0;
  std::int64_t last_size = 0;
  TLogLoadCallbacks callbacks;
  // Every progress call must name this file and report more bytes done than the call before. The
  // last call must report the whole file size as both done and size.
  callbacks.Progress = [&](const std::string& file, std::int64_t done, std::int64_t size) {
    EXPECT_EQ(file, path);
    EXPECT_GT(done, last_done);
    last_done = done;
    last_size = size;
  };
  const TLogTable table = LoadLogTable(settings, {"/w"}, {}, callbacks);
  ASSERT_EQ(table.Rows.size(), static_cast<std::size_t>(kLines));
  for (int i = 0; i < kLines; ++i) {
    ASSERT_EQ(table.Rows[static_cast<std::size_t>(i)][lcFile], "/f/" + std::to_string(i));
  }
  EXPECT_EQ(last_done, static_cast<std::int64_t>(bytes.size()));
  EXPECT_EQ(last_size, static_cast<std::int64_t>(bytes.size()));
}

TEST_F(LogViewTest, CancelStopsTheLoadKeepingTheRowsReadSoFar) {
  settings.LoggingMode = 0;
  WriteUtf16("_a.v214.log",
             {Line("20.05.2024", "Deleted", "/1"), Line("20.05.2024", "Deleted", "/2"),
              Line("20.05.2024", "Deleted", "/3")});
  WriteUtf16("_b.v214.log", {Line("20.05.2024", "Deleted", "/b")});
  int asked = 0;
  TLogLoadCallbacks callbacks;
  // The second call answers true. The rows read before it stay, /b's file is never read, and no
  // third call is made.
  callbacks.Cancelled = [&] { return ++asked == 2; };
  const TLogTable table = LoadLogTable(settings, {"/a", "/b"}, {}, callbacks);
  EXPECT_EQ(Subjects(table), (std::vector<std::string>{"/1", "/2"}));
  EXPECT_EQ(asked, 2);
}

}  // namespace
}  // namespace bramble
