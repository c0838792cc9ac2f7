// A job's records and file statistics reach their files: the log file of the work folder through
// the log manager, and the day's and month's statistics files through the handler a program binds.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/logs/keep_log_manager.h"
#include "core/logs/log_file_names.h"
#include "core/scan/file_action_fixture.h"
#include "core/stats/record_file_statistic.h"
#include "core/stats/statistic_file.h"
#include "core/text/codec.h"

namespace bramble::testing {
namespace {

class JobLogWiringTest : public FileActionRunTest {
 protected:
  JobLogWiringTest() : saved_(TKeepLogManager::Instance().Settings()) {
    ::mkdir((dir / "logs").c_str(), 0755);
    TKeepLogManager::Instance().SetSettings({dir / "logs/", 0, 0});
  }
  ~JobLogWiringTest() override {
    job.SetStartFolder("");  // lets go of the log file in the temporary folder
    TKeepLogManager::Instance().SetSettings(saved_);
  }

  // The lines of a UTF-16LE file, each without its CR LF; fails on a line without CR LF.
  static std::vector<std::u16string> Lines(const std::string& bytes) {
    EXPECT_EQ(bytes.size() % 2, 0u);
    const std::u16string text = text::LeBytesToUtf16(bytes);
    std::vector<std::u16string> lines;
    std::u16string_view rest = text;
    while (!rest.empty()) {
      const std::size_t end = rest.find(u"\r\n");
      EXPECT_NE(end, std::u16string_view::npos) << "line without CR LF";
      if (end == std::u16string_view::npos) break;
      lines.emplace_back(rest.substr(0, end));
      rest.remove_prefix(end + 2);
    }
    return lines;
  }

 private:
  TLogSettings saved_;
};

TEST_F(JobLogWiringTest, AJobFollowsItsWorkFolderToTheFolderLogger) {
  TKeepLogManager& logs = TKeepLogManager::Instance();
  // The logger of the folder existed before LogPath was set: a new folder gets a new one.
  job.SetStartFolder(work + "/x");
  job.SetStartFolder(work);
  EXPECT_EQ(job.GetLogFileName(), dir / "logs/" + FolderToFileName(work) + ".v214.log");
  EXPECT_EQ(logs.GetLogger(work + "/x"), nullptr);

  TKeepFileItem second;
  second.SetStartFolder(work);
  ASSERT_NE(logs.GetLogger(work), nullptr);
  EXPECT_EQ(logs.GetLogger(work)->UsageCount(), 2u);
  second.SetStartFolder(work + "/x");
  EXPECT_EQ(logs.GetLogger(work)->UsageCount(), 1u);
  EXPECT_EQ(second.GetLogFileName(), dir / "logs/" + FolderToFileName(work + "/x") + ".v214.log");
  second.SetStartFolder("");
}

TEST_F(JobLogWiringTest, ARunWritesItsRecordsToTheLogFileAndItsSizesToTheStatistics) {
  job.SetStartFolder(work + "/x");
  job.SetStartFolder(work);
  settings.StatisticPath = dir / "stats/";
  ::mkdir((dir / "stats").c_str(), 0755);
  job.OnAddLog = [this](TKeepFileItem& sender, const TLogRecord& record) {
    EXPECT_TRUE(sender.AddLog(record));
    records.push_back(record.Text());
  };
  job.OnFileStatistic = [this](TKeepFileItem& sender, std::int64_t size, std::int64_t archive) {
    RecordFileStatistic(settings, sender, size, archive);
  };
  const std::string foreign = File("bad\xff\xfe.txt", kOld, "abc");
  const std::string tabbed = File("tab\there.txt", kOld, "12345");

  RunAction(TKeepFileAction::afMove);
  FinishFileStatistics(job);  // what the programs' wiring does at the run's last record

  const std::vector<std::u16string> lines =
      Lines(dir.ReadFile("logs/" + FolderToFileName(work) + ".v214.log"));
  ASSERT_EQ(lines.size(), records.size());
  std::vector<std::vector<std::string>> moved;
  for (const auto& line : lines) {
    EXPECT_EQ(std::count(line.begin(), line.end(), u'\t'), 6) << text::Utf16ToUtf8(line);
    const TLogRecord record = LogRecordFromUtf16(line);
    if (record.Fields[2] == "Moved") moved.push_back({record.Fields[3], record.Fields[4]});
  }
  std::sort(moved.begin(), moved.end());
  EXPECT_EQ(moved, (std::vector<std::vector<std::string>>{
                       {foreign, "to file " + dest + "/bad\xff\xfe.txt"},
                       {tabbed, "to file " + dest + "/tab\there.txt"}}));

  // 20 May 2024: day row 20 and month row 5 hold two files and their eight bytes moved.
  const auto day =
      StatisticLines(dir.ReadFile("stats/" + FolderToFileName(work) + "_2024_5.dat"), 31);
  ASSERT_EQ(day.size(), 31u);
  const auto row = ParseStatisticRow(day[19]);
  ASSERT_TRUE(row);
  EXPECT_EQ(row->Index, 20);
  EXPECT_EQ(StatisticValue(row->Values, 1), 2);  // files
  EXPECT_EQ(StatisticValue(row->Values, 5), 8);  // bytes moved unpacked
  const auto month =
      StatisticLines(dir.ReadFile("stats/" + FolderToFileName(work) + "_2024.dat"), 12);
  ASSERT_EQ(month.size(), 12u);
  const auto may = ParseStatisticRow(month[4]);
  ASSERT_TRUE(may);
  EXPECT_EQ(StatisticValue(may->Values, 5), 8);
}

}  // namespace
}  // namespace bramble::testing
