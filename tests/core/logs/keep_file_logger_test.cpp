/*
 * Exercises TKeepFileLogger, which appends job records as UTF-16LE lines to log files in the
 * fixture's temporary log folder, named after the work folder. The tests check the exact bytes of
 * each line and how a line left unfinished by a killed writer is ended. They also cover byte-exact
 * round trips of odd names, retrying once the log folder appears, per-day and per-weekday names,
 * rollover into numbered parts, unusable log paths that give one trace line, and whole lines when
 * two processes append at once.
 */
#include "core/logs/keep_file_logger.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <span>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/logs/job_log_fixture.h"
#include "core/logs/log_file_names.h"
#include "core/logs/logger.h"
#include "core/text/codec.h"

namespace bramble::testing {
namespace {

using KeepFileLoggerTest = JobLogTest;

const std::string kFolder = "/srv/old_files";

TEST_F(KeepFileLoggerTest, WritesRecordsAsUtf16LeLinesWithTheirTabs) {
  const TLogSettings settings = Settings(0);
  TKeepFileLogger logger(kFolder, settings);
  // The work folder becomes the file name with each "/" turned into "_" and each existing "_"
  // doubled, so /srv/old_files gives _srv_old__files.
  EXPECT_EQ(logger.FileName(), dir_ / "_srv_old__files.v214.log");
  ASSERT_TRUE(logger.AddLog(MakeLogRecord("Deleted", "/srv/old_files/a.txt", "", "1000")));
  ASSERT_TRUE(logger.AddLog(MakeShortLogRecord("Ignored", "/srv/old_files/b.tmp")));
  ASSERT_TRUE(logger.AddLog(
      MakeLogRecord("Moved & Zip", "/srv/old_files/c", "to file /b/c.zip", "300", "120")));

  // No byte-order mark, seven fields (six TABs), six fields (five TABs), CR LF after each.
  EXPECT_EQ(
      dir_.ReadFile("_srv_old__files.v214.log"),
      text::Utf8ToUtf16Le("05.03.2013\t10:00:00.000\tDeleted\t/srv/old_files/a.txt\t\t1000\t\r\n"
                          "05.03.2013\t10:00:00.000\tIgnored\t/srv/old_files/b.tmp\t\t\r\n"
                          "05.03.2013\t10:00:00.000\tMoved & Zip\t/srv/old_files/c\t"
                          "to file /b/c.zip\t300\t120\r\n"));
}

// A writer killed inside a record leaves its start without a line end (or half a character):
// the next writer ends that line first, so its own records stay whole lines.
TEST_F(KeepFileLoggerTest, ARecordCutShortByAKilledWriterIsEndedBeforeTheNextRecord) {
  const std::string utf16 = text::Utf8ToUtf16Le("05.03.2013\t10:00:00.000\tDeleted\r\n");
  const std::string head = utf16.substr(0, 8);  // "05.0"
  struct Case {
    const char* what;
    std::string left;
    std::string ended;
  };
  // Expected repairs: an empty file or whole lines stay as they are, and a file ending inside a
  // line gets CR LF. A file ending after the CR gets only the LF. An odd byte count first gets a
  // zero byte to complete the unit, and a lone CR low byte is completed to a CR before the LF.
  const Case cases[] = {
      {"an empty file", "", ""},
      {"whole lines", utf16, utf16},
      {"cut inside a record", head, head + std::string("\r\0\n\0", 4)},
      {"cut after the CR", utf16.substr(0, utf16.size() - 2),
       utf16.substr(0, utf16.size() - 2) + std::string("\n\0", 2)},
      {"cut inside a character", head + "3", head + std::string("3\0\r\0\n\0", 6)},
      {"cut inside the CR", utf16.substr(0, utf16.size() - 3),
       utf16.substr(0, utf16.size() - 2) + std::string("\n\0", 2)},
  };
  const TLogSettings settings = Settings(0);
  const TLogRecord record = MakeLogRecord("Deleted", "/srv/old_files/a.txt", "", "1000");
  const std::string written =
      text::Utf8ToUtf16Le("05.03.2013\t10:00:00.000\tDeleted\t/srv/old_files/a.txt\t\t1000\t\r\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dir_.WriteFile("_srv_old__files.v214.log", c.left);
    {
      TKeepFileLogger logger(kFolder, settings);
      ASSERT_TRUE(logger.AddLog(record));
    }
    // Only the unfinished line is repaired; the new record follows it as a whole line.
    EXPECT_EQ(dir_.ReadFile("_srv_old__files.v214.log"), c.ended + written);
  }
}

TEST_F(KeepFileLoggerTest, NamesThatAreNotUtf8OrHoldTabsReadBackToTheSameBytes) {
  const TLogSettings settings = Settings(0);
  TKeepFileLogger logger(kFolder, settings);
  // These names hold bytes that are not valid UTF-8, TABs and CR LF. ReadRecords splits at every
  // CR LF, so getting exactly these records back means the line breaks inside names were not
  // written as raw line ends.
  const std::vector<TLogRecord> written = {
      MakeLogRecord("Deleted", "/srv/old_files/caf\xE9\xFF.txt", "", "12"),
      MakeLogRecord("Moved", "/srv/old_files/a\tb\r\nc", "to file /b/a\tb\r\nc", "7"),
      MakeShortLogRecord("Ignored", "/srv/old_files/\xED\xB2\x80\t"),
  };
  for (const TLogRecord& record : written) ASSERT_TRUE(logger.AddLog(record));
  EXPECT_EQ(ReadRecords(logger.FileName()), written);
}

TEST_F(KeepFileLoggerTest, ALogFolderMadeAfterTheLoggerGetsTheNextRecords) {
  TLogSettings settings = Settings(0);
  settings.LogPath = dir_ / "not-yet/";
  TKeepFileLogger logger(kFolder, settings);
  // The folder is missing at the first record, so that record is dropped, but the logger tries
  // again on the next record instead of staying failed.
  EXPECT_FALSE(logger.AddLog(MakeLogRecord("Deleted", "/srv/old_files/a.txt")));
  ASSERT_EQ(::mkdir((dir_ / "not-yet").c_str(), 0755), 0);
  ASSERT_TRUE(logger.AddLog(MakeLogRecord("Deleted", "/srv/old_files/b.txt")));
  EXPECT_EQ(ReadRecords(logger.FileName()),
            (std::vector<TLogRecord>{MakeLogRecord("Deleted", "/srv/old_files/b.txt")}));
}

TEST_F(KeepFileLoggerTest, DayAndWeekdayFilesFollowTheDateTheOneFileStays) {
  struct Case {
    int mode;
    const char* first;
    const char* next_day;
  } cases[] = {
      {0, "_srv_old__files.v214.log", "_srv_old__files.v214.log"},
      {1, "_srv_old__files05.03.2013.v214.log", "_srv_old__files06.03.2013.v214.log"},
      {2, "_srv_old__files.Tuesday.v214.log", "_srv_old__files.Wednesday.v214.log"},
  };
  for (const Case& c : cases) {
    // The clock stands one millisecond before midnight, so the advance below moves the second
    // record to 6 March.
    SetLocal(clock_, {2013, 3, 5, 23, 59, 59, 999, 0});
    const TLogSettings settings = Settings(c.mode);
    TKeepFileLogger logger(kFolder, settings);
    ASSERT_TRUE(logger.AddLog(MakeShortLogRecord("Included", "/srv/old_files/1")));
    clock_.Advance(std::chrono::milliseconds(1));
    ASSERT_TRUE(logger.AddLog(MakeShortLogRecord("Included", "/srv/old_files/2")));
    // FileName follows the date of the latest record.
    EXPECT_EQ(logger.FileName(), dir_ / c.next_day) << c.mode;
    const std::vector<TLogRecord> first = ReadRecords(dir_ / c.first);
    ASSERT_FALSE(first.empty());
    // In mode 0 both records share one file, and it holds the first dated 5 March and the last
    // dated 6 March.
    EXPECT_EQ(first.front().Fields[0], "05.03.2013");
    EXPECT_EQ(ReadRecords(dir_ / c.next_day).back().Fields[0], "06.03.2013");
  }
}

// Records written one by one or in batches of any size end up in the same parts.
TEST_F(KeepFileLoggerTest, RollsOverToTheFirstFreePartBeforeTheLimitOneByOneOrInBatches) {
  const TLogRecord record = MakeLogRecord("Deleted", "/srv/old_files/file.bin", "", "1");
  // All ten records have the same length, since only the single-digit Fields[5] differs.
  const auto units = static_cast<std::int64_t>(LogRecordToUtf16(record).size());
  // Two bytes per UTF-16 unit plus four for CR LF.
  const std::int64_t line_bytes = 2 * units + 4;
  // Four lines fit: the fifth would pass 4 * line_bytes + 4 * units + 1.
  const std::int64_t limit = 3 * line_bytes + 4 * units + 1;
  // The limit works out to 5 * line_bytes - 7: with 40 units a line takes 84 bytes and the limit
  // is 413, so four lines (336) fit and a fifth (420) would not.
  const TLogSettings settings = Settings(0);
  std::vector<TLogRecord> records;
  for (int i = 0; i < 10; ++i) {
    records.push_back(record);
    records.back().Fields[5] = std::to_string(i);
  }

  for (const std::size_t batch : {0u, 1u, 3u, 10u}) {
    SCOPED_TRACE(batch == 0 ? "AddLog" : "AddLogs of " + std::to_string(batch));
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
      std::filesystem::remove(entry.path());
    }
    // Part 1 is held by a file the logger did not write, so rollover must skip it and leave it
    // unchanged.
    dir_.WriteFile("_srv_old__files.1.v214.log", "someone else's part");
    TKeepFileLogger logger(kFolder, settings, limit);
    // A batch of 0 stands for one AddLog per record; otherwise AddLogs gets slices of that size,
    // the last one shorter when 10 is not a multiple of it.
    for (std::size_t i = 0; i < records.size(); i += std::max<std::size_t>(batch, 1)) {
      if (batch == 0) {
        ASSERT_TRUE(logger.AddLog(records[i]));
      } else {
        const std::size_t count = std::min(batch, records.size() - i);
        ASSERT_TRUE(logger.AddLogs(std::span<const TLogRecord>(records).subspan(i, count)));
      }
    }

    EXPECT_EQ(dir_.ReadFile("_srv_old__files.1.v214.log"), "someone else's part");
    const auto sizes_of = [&](const std::string& name) {
      std::vector<std::string> numbers;
      for (const TLogRecord& line : ReadRecords(dir_ / name)) numbers.push_back(line.Fields[5]);
      return numbers;
    };
    using Numbers = std::vector<std::string>;
    // The oldest records end up in the first free parts, 2 and 3, four each, and the unnumbered
    // file keeps the newest two.
    EXPECT_EQ(sizes_of("_srv_old__files.2.v214.log"), (Numbers{"0", "1", "2", "3"}));
    EXPECT_EQ(sizes_of("_srv_old__files.3.v214.log"), (Numbers{"4", "5", "6", "7"}));
    EXPECT_EQ(sizes_of("_srv_old__files.v214.log"), (Numbers{"8", "9"}));
    EXPECT_EQ(logger.FileName(), dir_ / "_srv_old__files.v214.log");
  }
}

class KeepFileLoggerTraceTest : public KeepFileLoggerTest {
 protected:
  void SetUp() override {
    KeepFileLoggerTest::SetUp();
    // Tracing is switched on here and restored in TearDown, because TLogger is one shared instance
    // used by every test.
    TLogger::getInstance().setWriteIntervalInSecond(0);
    TLogger::SetTracingEnabled(true);
  }
  void TearDown() override {
    TLogger::SetTracingEnabled(false);
    TLogger::getInstance().setWriteIntervalInSecond(8);
    KeepFileLoggerTest::TearDown();
  }

  // Trace lines added since `from` that mention `text`.
  static std::vector<std::string> TraceSince(std::size_t from, std::string_view text) {
    // PendingLines returns the whole buffer, so lines before index from, written before the case
    // began, are skipped.
    std::vector<std::string> lines = TLogger::getInstance().PendingLines();
    std::vector<std::string> found;
    for (std::size_t i = from; i < lines.size(); ++i) {
      if (lines[i].find(text) != std::string::npos) found.push_back(lines[i]);
    }
    return found;
  }
};

TEST_F(KeepFileLoggerTraceTest, AnUnusableLogFolderDropsRecordsWithOneTraceLine) {
  dir_.WriteFile("plain_file", "");
  ASSERT_EQ(::mkdir((dir_ / "taken").c_str(), 0755), 0);
  ASSERT_EQ(::mkdir((dir_ / "taken/_srv_old__files.v214.log").c_str(), 0755), 0);
  // A user who may write the log folder can put a FIFO (which would stall the job) or a link
  // where the log file goes.
  ASSERT_EQ(::mkdir((dir_ / "fifo").c_str(), 0755), 0);
  ASSERT_EQ(::mkfifo((dir_ / "fifo/_srv_old__files.v214.log").c_str(), 0666), 0);
  const std::string target = dir_.WriteFile("target", "keep");
  ASSERT_EQ(::mkdir((dir_ / "link").c_str(), 0755), 0);
  // The link points at a real file, and the test checks at the end that nothing was written
  // through it.
  ASSERT_EQ(::symlink(target.c_str(), (dir_ / "link/_srv_old__files.v214.log").c_str()), 0);
  struct Case {
    std::string log_path;
    const char* reason;
  } cases[] = {
      {dir_ / "missing/", "No such file or directory"},
      {dir_ / "plain_file/", "Not a directory"},
      {dir_ / "taken/", "Is a directory"},  // the log file's name is taken by a folder
      {dir_ / "fifo/", "not a regular file"},
      {dir_ / "link/", "Too many levels of symbolic links"},
  };
  for (const Case& c : cases) {
    const std::size_t before = TLogger::getInstance().PendingLines().size();
    const TLogSettings settings{c.log_path, 0, 0};
    TKeepFileLogger logger(kFolder, settings);
    EXPECT_FALSE(logger.IsOpened());
    // The construction and three refused records must together produce one trace line, not one per
    // record.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(logger.AddLog(MakeShortLogRecord("Ignored", "/x")));

    const std::vector<std::string> lines = TraceSince(before, "TFileLogger.OpenLogFile() - ");
    ASSERT_EQ(lines.size(), 1u) << c.log_path;
    // The trace line must name the full log file path and the system's reason.
    EXPECT_NE(lines[0].find(c.log_path + "_srv_old__files.v214.log"), std::string::npos);
    EXPECT_NE(lines[0].find(c.reason), std::string::npos) << lines[0];
  }
  // The logger does not create a missing log folder.
  EXPECT_FALSE(EntryExists(dir_ / "missing"));
  EXPECT_EQ(dir_.ReadFile("target"), "keep");
}

TEST_F(KeepFileLoggerTraceTest, AReadOnlyLogFolderDropsRecordsWithOneTraceLine) {
  // Root is not stopped by the folder's missing write permission, so the case could not fail as
  // intended.
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  ASSERT_EQ(::mkdir((dir_ / "locked").c_str(), 0555), 0);
  const std::size_t before = TLogger::getInstance().PendingLines().size();
  const TLogSettings settings{dir_ / "locked/", 0, 0};
  TKeepFileLogger logger(kFolder, settings);
  EXPECT_FALSE(logger.AddLog(MakeShortLogRecord("Ignored", "/x")));
  EXPECT_FALSE(logger.AddLog(MakeShortLogRecord("Ignored", "/y")));
  EXPECT_EQ(TraceSince(before, "Permission denied").size(), 1u);
}

TEST_F(KeepFileLoggerTraceTest, NoLogFolderOrNoWorkFolderMeansNoFileAndNoTrace) {
  const std::size_t before = TLogger::getInstance().PendingLines().size();
  const TLogSettings no_folder{"", 0, 0};
  const TLogSettings settings = Settings(0);
  TKeepFileLogger without_log_path(kFolder, no_folder);
  TKeepFileLogger without_work_folder("", settings);
  for (TKeepFileLogger* logger : {&without_log_path, &without_work_folder}) {
    // Without either folder there is no file name, and records are refused without any trace.
    EXPECT_EQ(logger->FileName(), "");
    EXPECT_FALSE(logger->AddLog(MakeShortLogRecord("Ignored", "/x")));
  }
  EXPECT_TRUE(TraceSince(before, "Logger").empty());
}

// Two processes append to one file at once; every record must come out whole and in the order
// each process wrote it.
TEST_F(KeepFileLoggerTest, TwoProcessesAppendingKeepEveryLineWhole) {
  constexpr int kRecords = 3000;
  const TLogSettings settings = Settings(0);
  const std::string padding(200, 'p');
  pid_t children[2];
  for (int child = 0; child < 2; ++child) {
    // Both children are started before the parent waits, so their appends overlap.
    children[child] = ::fork();
    ASSERT_GE(children[child], 0);
    // The child leaves through _exit, without returning into the test framework or unwinding the
    // fixture it copied from the parent.
    if (children[child] == 0) {
      TKeepFileLogger logger(kFolder, settings);
      bool ok = true;
      for (int i = 0; i < kRecords; ++i) {
        // AddLog is called before && so every record is still attempted after a failure.
        ok = logger.AddLog(
                 MakeLogRecord("Deleted", padding, std::to_string(child), std::to_string(i))) &&
             ok;
      }
      ::_exit(ok ? 0 : 1);
    }
  }
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child exits with 1 if any AddLog failed.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }

  const std::vector<TLogRecord> records = ReadRecords(dir_ / "_srv_old__files.v214.log");
  ASSERT_EQ(records.size(), 2u * kRecords);
  int next[2] = {0, 0};
  // Lines of the two children may interleave in any order. Within each child the indices must run
  // 0, 1, 2 and on without gaps, and every line must keep all seven fields and the 200-character
  // padding.
  for (const TLogRecord& record : records) {
    ASSERT_EQ(record.Fields.size(), 7u);
    ASSERT_EQ(record.Fields[3], padding);
    const int child = std::stoi(record.Fields[4]);
    ASSERT_EQ(record.Fields[5], std::to_string(next[child]));
    ++next[child];
  }
}

}  // namespace
}  // namespace bramble::testing
