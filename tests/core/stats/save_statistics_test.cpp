#include "core/stats/save_statistics.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <thread>

#include "core/logs/logger.h"
#include "core/stats/statistic_file.h"
#include "core/text/codec.h"
#include "core/time/date_time.h"
#include "platform/fs/shared_file.h"
#include "support/file_checks.h"
#include "support/scratch_mount.h"
#include "support/temp_dir.h"

namespace bramble::testing {
namespace {

using Row = std::vector<std::int64_t>;  // index, then c1..c14 (trailing zeros may be left out)

const std::string kFolder = "/srv/old";
constexpr LocalDateTime kMarch5{2013, 3, 5, 10, 0, 0, 0, 2};

constexpr std::int64_t kBig = 1'000'000'000'000'000'000;

// Writes `path` until the file system has no room left.
void FillDisk(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0);
  const std::string block(4096, 'f');
  while (::write(fd, block.data(), block.size()) > 0) {
  }
  ::close(fd);
}

std::string RowsText(const std::vector<Row>& rows) {
  std::string text;
  for (Row row : rows) {
    row.resize(15);
    for (std::size_t i = 0; i < row.size(); ++i) {
      if (i > 0) text += '\t';
      text += std::to_string(row[i]);
    }
    text += "\r\n";
  }
  return text::Utf8ToUtf16Le(text);
}

// Day rows (today's, the fifth, empty) whose text fills a 4 KiB page but for a byte or two.
std::vector<Row> RowsNearlyFillingAPage() {
  std::vector<Row> rows;
  for (std::int64_t day = 1; day <= 31; ++day) rows.push_back({day});
  std::size_t room = 4096 - RowsText(rows).size();  // a digit more takes two bytes
  for (Row& row : rows) {
    if (row[0] == 5) continue;
    row.resize(15);
    for (std::size_t column = 2; column <= 7 && room >= 2; ++column) {
      const std::size_t digits = std::min<std::size_t>(18, 1 + room / 2);
      row[column] = 1;
      for (std::size_t i = 1; i < digits; ++i) row[column] *= 10;
      room -= 2 * (digits - 1);
    }
  }
  return rows;
}

// `count` zero rows with the given rows put in place (by their index).
std::string FileWith(int count, const std::vector<Row>& changed) {
  std::vector<Row> rows;
  for (int i = 1; i <= count; ++i) rows.push_back({i});
  for (const Row& row : changed) rows[static_cast<std::size_t>(row[0] - 1)] = row;
  return RowsText(rows);
}

class SaveStatisticsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetLocal(clock_, kMarch5);
    SetClock(&clock_);
  }
  void TearDown() override { SetClock(nullptr); }

  std::string Path() const { return dir_.path() + "/"; }
  std::string Daily() const { return dir_.ReadFile("_srv_old_2013_3.dat"); }
  std::string Monthly() const { return dir_.ReadFile("_srv_old_2013.dat"); }
  void Event(TKeepFileAction action, std::int64_t size, std::int64_t archive = 0) const {
    UpdateFileStatistics(Path(), kFolder, action, false, size, archive);
  }

  TempDir dir_;
  ManualClock clock_;
};

TEST_F(SaveStatisticsTest, FirstAndSecondMoveOfADay) {
  Event(TKeepFileAction::afMove, 1000);
  EXPECT_EQ(Daily(), FileWith(31, {{5, 1, 0, 0, 0, 1000}}));
  EXPECT_EQ(Monthly(), FileWith(12, {{3, 1, 0, 0, 0, 1000}}));

  Event(TKeepFileAction::afMove, 1000);
  EXPECT_EQ(Daily(), FileWith(31, {{5, 2, 0, 0, 0, 2000}}));
  // 1 from the first event plus the day's average of 2 from the second.
  EXPECT_EQ(Monthly(), FileWith(12, {{3, 3, 0, 0, 0, 2000}}));
}

TEST_F(SaveStatisticsTest, ReportRunsKeepTheDaysBiggestAndTheMonthsAverageMinimumAndMaximum) {
  Event(TKeepFileAction::afReport, 10, 5000);
  Event(TKeepFileAction::afReport, 12, 4000);  // smaller total the same day: no change
  EXPECT_EQ(Daily(), FileWith(31, {{5, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5000}}));
  EXPECT_EQ(Monthly(), FileWith(12, {{3, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5000, 5000, 5000}}));

  clock_.Advance(std::chrono::hours(24));
  Event(TKeepFileAction::afReport, 21, 3001);
  EXPECT_EQ(Daily(), FileWith(31, {{5, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5000},
                                   {6, 21, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3001}}));
  // Averages over the two days with files, cut to whole numbers: (10 + 21) / 2, (5000 + 3001) / 2.
  EXPECT_EQ(Monthly(), FileWith(12, {{3, 15, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4000, 3001, 5000}}));
}

TEST_F(SaveStatisticsTest, EventsSavedTogetherGiveTheFilesOfEventsSavedOneByOne) {
  // Other days of the month with files (and, in the second case, a report day's biggest size),
  // so that the monthly row depends on the averages after every single event.
  const std::vector<std::vector<Row>> earlier_days{
      {{1, 7, 0, 0, 0, 700}, {2, 3}},
      {{1, 7, 0, 0, 0, 700}, {2, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 900}},
  };
  const std::vector<std::int64_t> sizes{100, 250, 0, 4096, 17, 9};
  for (const auto& days : earlier_days) {
    for (const bool today_has_files : {false, true}) {
      SCOPED_TRACE(::testing::Message() << days.size() << today_has_files);
      std::vector<Row> start = days;
      if (today_has_files) start.push_back({5, 2, 0, 0, 0, 50});
      const TempDir one_by_one;
      const TempDir together;
      for (const TempDir* dir : {&one_by_one, &together}) {
        dir->WriteFile("_srv_old_2013_3.dat", FileWith(31, start));
        dir->WriteFile("_srv_old_2013.dat", FileWith(12, {{3, 4, 0, 0, 0, 300}}));
      }
      TStatisticValues sums{};
      for (const std::int64_t size : sizes) {
        UpdateFileStatistics(one_by_one.path() + "/", kFolder, TKeepFileAction::afMove, false,
                             size, 0);
        const TStatisticValues q = FileStatisticValues(TKeepFileAction::afMove, false, size, 0);
        for (std::size_t i = 0; i < q.size(); ++i) sums[i] += q[i];
      }
      SaveStatisticEvents(together.path() + "/", kFolder, kMarch5, sums,
                          static_cast<std::int64_t>(sizes.size()));
      EXPECT_EQ(together.ReadFile("_srv_old_2013_3.dat"), one_by_one.ReadFile("_srv_old_2013_3.dat"));
      EXPECT_EQ(together.ReadFile("_srv_old_2013.dat"), one_by_one.ReadFile("_srv_old_2013.dat"));
    }
  }
}

TEST(FileStatisticValues, PutTheSizesInTheColumnsOfTheAction) {
  using A = TKeepFileAction;
  struct Case {
    A action;
    bool ziping;
    std::int64_t archive;
    std::vector<std::pair<int, std::int64_t>> set;  // besides q1 = 1
  } cases[] = {
      {A::afMove, false, 40, {{5, 100}}},
      {A::afMove, true, 40, {{6, 40}, {7, 100}}},
      {A::afMove, true, 0, {{5, 100}}},  // packing failed: moved unpacked
      {A::afCopy, false, 0, {{2, 100}}},
      {A::afCopy, true, 40, {{3, 40}, {4, 100}}},
      {A::afDelete, true, 40, {{8, 100}}},
      {A::afRecycleBin, false, 0, {{9, 100}}},
      {A::afMakeArchive, false, 40, {{10, 40}, {11, 100}}},
      {A::afMakeArchive, false, 0, {}},
      {A::afReport, false, 40, {{1, 100}, {12, 40}}},
  };
  for (const Case& c : cases) {
    TStatisticValues expected{};
    StatisticValue(expected, 1) = 1;
    for (const auto& [n, value] : c.set) StatisticValue(expected, n) = value;
    EXPECT_EQ(FileStatisticValues(c.action, c.ziping, 100, c.archive), expected)
        << static_cast<int>(c.action) << " " << c.ziping << " " << c.archive;
  }
}

TEST(ParseStatisticRow, ReadsOnlyTheDigitsOfUpToFifteenFields) {
  struct Case {
    const char* line;
    Row expected;
  } cases[] = {
      {"7\t1x", {7, 1}},
      {"8\t-5\ta2b0\t003", {8, 5, 20, 3}},
      {"9\t1\t2\t3\t4\t5\t6\t7\t8\t9\t10\t11\t12\t13\t14\t15\tjunk",
       {9, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
  };
  for (const Case& c : cases) {
    Row expected = c.expected;
    expected.resize(15);
    const std::optional<TStatisticRow> row = ParseStatisticRow(text::Utf8ToUtf16(c.line));
    ASSERT_TRUE(row) << c.line;
    Row got{row->Index};
    got.insert(got.end(), row->Values.begin(), row->Values.end());
    EXPECT_EQ(got, expected) << c.line;
  }
  for (const char* bad : {"", "7\t", "7\t\t1", "x\t1", "7\t99999999999999999999"}) {
    EXPECT_FALSE(ParseStatisticRow(text::Utf8ToUtf16(bad))) << bad;
  }
}

TEST_F(SaveStatisticsTest, AGarbageRowIsReadByItsDigitsAndWrittenBackClean) {
  std::string file = FileWith(31, {});
  const std::string row7 = RowsText({{7}});
  file.replace(file.find(row7), row7.size(), text::Utf8ToUtf16Le("7\t1x\r\n"));
  dir_.WriteFile("_srv_old_2013_3.dat", file);
  Event(TKeepFileAction::afDelete, 10);
  EXPECT_EQ(Daily(), FileWith(31, {{5, 1, 0, 0, 0, 0, 0, 0, 10}, {7, 1}}));
}

TEST_F(SaveStatisticsTest, AFieldWithoutDigitsLeavesThatFileAsItWas) {
  std::string broken = FileWith(31, {{2, 4}});
  broken.replace(broken.find(RowsText({{3}})), RowsText({{3}}).size(),
                 text::Utf8ToUtf16Le("3\t\t0\r\n"));
  dir_.WriteFile("_srv_old_2013_3.dat", broken);

  TStatisticValues q = FileStatisticValues(TKeepFileAction::afDelete, false, 10, 0);
  const TStatisticValues before = q;
  EXPECT_FALSE(SaveStatistics(dir_ / "_srv_old_2013_3.dat", true, kMarch5, q));
  EXPECT_EQ(q, before);
  EXPECT_EQ(Daily(), broken);

  // The handler still counts the event in the year's file.
  Event(TKeepFileAction::afDelete, 10);
  EXPECT_EQ(Daily(), broken);
  EXPECT_EQ(Monthly(), FileWith(12, {{3, 1, 0, 0, 0, 0, 0, 0, 10}}));
}

TEST_F(SaveStatisticsTest, ATailFromALongerEarlierFileIsNeverReadAndGoes) {
  // Month rows written with leading zeros (longer than they will be written back), then rows of
  // an older, longer file that no reading may reach.
  std::string file = text::Utf8ToUtf16Le("1\t0000000000000007\r\n");
  for (int i = 2; i <= 12; ++i) file += RowsText({{i}});
  file += text::Utf8ToUtf16Le("13\tnot a number\r\nstill\told\r\n");
  dir_.WriteFile("_srv_old_2013.dat", file);

  Event(TKeepFileAction::afDelete, 10);
  Event(TKeepFileAction::afDelete, 10);
  EXPECT_EQ(Monthly(), FileWith(12, {{1, 7}, {3, 3, 0, 0, 0, 0, 0, 0, 20}}));
}

TEST_F(SaveStatisticsTest, ReadingStopsAtARowIndexAboveTheRowCount) {
  dir_.WriteFile("_srv_old_2013.dat", RowsText({{1, 5}, {40, 9}, {3, 9}}));
  TStatisticValues q = FileStatisticValues(TKeepFileAction::afDelete, false, 10, 0);
  ASSERT_TRUE(SaveStatistics(dir_ / "_srv_old_2013.dat", false, kMarch5, q));
  EXPECT_EQ(Monthly(), FileWith(12, {{1, 5}, {3, 1, 0, 0, 0, 0, 0, 0, 10}}));
}

TEST_F(SaveStatisticsTest, MonthlyRowFollowsTheIndexOfTheFirstRow) {
  struct Case {
    std::int64_t first_index;
    int month;
    std::size_t target_line;  // 1-based
  } cases[] = {{1, 3, 3}, {3, 3, 5}, {12, 3, 2}, {0, 1, 12}};
  for (const Case& c : cases) {
    std::vector<Row> rows{{c.first_index}};
    for (int i = 2; i <= 12; ++i) rows.push_back({i});
    dir_.WriteFile("_srv_old_2013.dat", RowsText(rows));
    TStatisticValues q = FileStatisticValues(TKeepFileAction::afRecycleBin, false, 10, 0);
    const LocalDateTime day{2013, c.month, 5, 10, 0, 0, 0, 0};
    ASSERT_TRUE(SaveStatistics(dir_ / "_srv_old_2013.dat", false, day, q));
    rows[c.target_line - 1] = {rows[c.target_line - 1][0], 1, 0, 0, 0, 0, 0, 0, 0, 10};
    EXPECT_EQ(Monthly(), RowsText(rows)) << c.first_index;
  }
}

// A user who may write the statistics folder can put a link or a FIFO where a file goes: neither
// is read through, waited for or replaced.
TEST_F(SaveStatisticsTest, ALinkOrAFifoAtTheFileIsLeftAlone) {
  const std::string target = dir_.WriteFile("target", "keep");
  ASSERT_EQ(::symlink(target.c_str(), (dir_ / "_srv_old_2013_3.dat").c_str()), 0);
  ASSERT_EQ(::mkfifo((dir_ / "_srv_old_2013.dat").c_str(), 0666), 0);
  Event(TKeepFileAction::afDelete, 10);
  EXPECT_EQ(dir_.ReadFile("target"), "keep");
  struct stat entry {};
  ASSERT_EQ(::lstat((dir_ / "_srv_old_2013_3.dat").c_str(), &entry), 0);
  EXPECT_TRUE(S_ISLNK(entry.st_mode));
  ASSERT_EQ(::lstat((dir_ / "_srv_old_2013.dat").c_str(), &entry), 0);
  EXPECT_TRUE(S_ISFIFO(entry.st_mode));
}

// Each save replaces the file by a new one, so the files' own locks would not keep writers apart;
// threads with their own descriptors exclude each other as processes do.
TEST_F(SaveStatisticsTest, SavesAtTheSameTimeLoseNoEvent) {
  constexpr int kWriters = 4;
  constexpr int kEvents = 25;
  std::vector<std::thread> writers;
  std::atomic<int> failed{0};
  for (int w = 0; w < kWriters; ++w) {
    writers.emplace_back([&] {
      for (int i = 0; i < kEvents; ++i) {
        TStatisticValues q = FileStatisticValues(TKeepFileAction::afDelete, false, 10, 0);
        if (!SaveStatistics(dir_ / "_srv_old_2013_3.dat", true, kMarch5, q)) ++failed;
      }
    });
  }
  for (std::thread& writer : writers) writer.join();
  EXPECT_EQ(failed, 0);
  // Compared as text, which a failure shows readably.
  EXPECT_EQ(text::Utf16LeToUtf8(Daily()),
            text::Utf16LeToUtf8(FileWith(
                31, {{5, kWriters * kEvents, 0, 0, 0, 0, 0, 0, 10 * kWriters * kEvents}})));
}

// The file of the month grows when a big size comes in. On a full disk the save must fail
// whole: the old file stays as it was (an in-place rewrite lost the rows it could not write),
// nothing is left behind, and the trace says why.
TEST_F(SaveStatisticsTest, AFullDiskLeavesTheOldFileAndATraceLine) {
  ScratchMount disk(dir_ / "disk", "64k");
  if (!disk.mounted()) GTEST_SKIP() << disk.reason();
  const std::string path = dir_ / "disk/_srv_old_2013_3.dat";
  std::vector<Row> rows = RowsNearlyFillingAPage();
  const std::string old_file = RowsText(rows);
  ASSERT_GE(old_file.size(), 4095u);
  ASSERT_LE(old_file.size(), 4096u);
  dir_.WriteFile("disk/_srv_old_2013_3.dat", old_file);
  FillDisk(dir_ / "disk/filler");

  TLogger::SetTracingEnabled(true);
  TLogger::getInstance().setWriteIntervalInSecond(0);
  const std::size_t trace_start = TLogger::getInstance().PendingLines().size();
  TStatisticValues q = FileStatisticValues(TKeepFileAction::afDelete, false, kBig, 0);
  const TStatisticValues before = q;
  const bool saved = SaveStatistics(path, true, kMarch5, q);
  std::vector<std::string> trace = TLogger::getInstance().PendingLines();
  TLogger::getInstance().setWriteIntervalInSecond(8);
  TLogger::SetTracingEnabled(false);

  EXPECT_FALSE(saved);
  EXPECT_EQ(q, before);
  EXPECT_EQ(dir_.ReadFile("disk/_srv_old_2013_3.dat"), old_file);
  EXPECT_EQ(ListNames(dir_ / "disk"), (std::vector<std::string>{"_srv_old_2013_3.dat", "filler"}));
  trace.erase(trace.begin(), trace.begin() + static_cast<std::ptrdiff_t>(trace_start));
  EXPECT_EQ(std::count_if(trace.begin(), trace.end(),
                          [&](const std::string& line) {
                            return line.ends_with("SaveStatistics() - " + path +
                                                  ": No space left on device; the file is left "
                                                  "as it was");
                          }),
            1)
      << ::testing::PrintToString(trace);

  ASSERT_EQ(::unlink((dir_ / "disk/filler").c_str()), 0);
  ASSERT_TRUE(SaveStatistics(path, true, kMarch5, q));
  rows[4] = {5, 1, 0, 0, 0, 0, 0, 0, kBig};
  EXPECT_EQ(dir_.ReadFile("disk/_srv_old_2013_3.dat"), RowsText(rows));
}

TEST_F(SaveStatisticsTest, NothingIsWrittenWithoutAFolderOrIntoAMissingOne) {
  UpdateFileStatistics("", kFolder, TKeepFileAction::afDelete, false, 10, 0);
  EXPECT_FALSE(EntryExists("_srv_old_2013.dat"));
  TStatisticValues q{};
  EXPECT_FALSE(SaveStatistics(dir_ / "missing/x.dat", true, kMarch5, q));
}

}  // namespace
}  // namespace bramble::testing
