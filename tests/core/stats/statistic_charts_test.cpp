/*
 * Checks how statistics files become charts; each file holds UTF-16LE lines of an index and
 * fourteen tab-separated byte counts. LoadStatisticPositions puts each readable row at the
 * position its index names. The monthly and daily loaders pick the columns that belong to the
 * action and packing flag, turn bytes into megabytes and name the series. StatisticChartText
 * writes a chart as tab-separated UTF-16 text.
 */
#include "core/stats/statistic_charts.h"

#include <clocale>

#include <gtest/gtest.h>

#include "core/stats/statistic_chart_text.h"
#include "core/text/codec.h"
#include "support/temp_dir.h"

namespace bramble::testing {
namespace {

constexpr double kMb = 1048576.0;

std::string Lines(std::string_view text) {
  return text::Utf8ToUtf16Le(text);
}

// A row: index, then c1..c14 with column `column` set to `megabytes` MB.
std::string Row(int index, int column, double megabytes) {
  std::string line = std::to_string(index);
  for (int c = 1; c <= 14; ++c) {
    line += '\t';
    // Megabytes are turned back into whole bytes, so 2.5 MB is 2621440 bytes and reads back as
    // exactly 2.5.
    line += c == column ? std::to_string(static_cast<std::int64_t>(megabytes * kMb)) : "0";
  }
  return line + "\r\n";
}

TEST(LoadStatisticPositions, GapsSkippedRowsAndBrokenRowsBecomeEmptyBars) {
  TempDir dir;
  const std::string file = dir.WriteFile(
      "f.dat", Lines(Row(1, 5, 1) + Row(3, 5, 3) + Row(14, 5, 9) + "4\t\t1\r\n" + Row(5, 5, 5)));
  const auto positions = LoadStatisticPositions(file, 12);
  ASSERT_EQ(positions.size(), 12u);
  std::vector<std::int64_t> indexes;
  for (const auto& row : positions) indexes.push_back(row ? row->Index : 0);
  // Index 14 lies beyond twelve positions and is dropped, but reading goes on to row 5. The row
  // with an empty field leaves position 4 empty, as the gaps are.
  EXPECT_EQ(indexes, (std::vector<std::int64_t>{1, 0, 3, 0, 5, 0, 0, 0, 0, 0, 0, 0}));

  const auto missing = LoadStatisticPositions(dir / "missing.dat", 31);
  EXPECT_EQ(missing.size(), 31u);
  EXPECT_TRUE(std::none_of(missing.begin(), missing.end(), [](const auto& r) { return r; }));
}

TEST(LoadStatisticPositions, ReadsNoMoreLinesThanPositions) {
  TempDir dir;
  std::string rows;
  for (int i = 1; i <= 13; ++i) rows += Row(i, 2, i);
  const auto positions = LoadStatisticPositions(dir.WriteFile("f.dat", Lines(rows)), 12);
  ASSERT_EQ(positions.size(), 12u);
  // Only twelve lines are read, so row 13 never reaches a position.
  EXPECT_EQ(positions.back()->Index, 12);
}

TEST(StatisticCharts, TitlesAndSeriesFollowTheAction) {
  TempDir dir;
  const std::string path = dir.path() + "/";
  dir.WriteFile("_srv_2013.dat",
                Lines(Row(1, 14, 4) + Row(2, 12, 2.5) + Row(3, 13, 0.5) + Row(4, 6, 8)));
  dir.WriteFile("_srv_2013_3.dat", Lines(Row(1, 12, 1) + Row(2, 7, 2)));

  const TStatisticChart report =
      LoadStatisticMonthly(path, "/srv", TKeepFileAction::afReport, false, 2013);
  // For a report the monthly chart shows columns 14, 12 and 13 as maximum, average and minimum;
  // rows 1 to 3 set just one of these each.
  EXPECT_EQ(report.Title, "Mounthly statistics ( 2013 Year )");
  ASSERT_EQ(report.Series.size(), 3u);
  EXPECT_EQ(report.Series[0].Title, "File Size of old files (Max)");
  EXPECT_EQ(report.Series[1].Title, "File Size of old files (simple average)");
  EXPECT_EQ(report.Series[2].Title, "File Size of old files (Min)");
  EXPECT_EQ(report.Series[0].Values[0], 4.0);
  EXPECT_EQ(report.Series[1].Values[1], 2.5);
  EXPECT_EQ(report.Series[2].Values[2], 0.5);
  // A row that is present with a zero column gives 0.0, while month 5, which has no row, gives no
  // value.
  EXPECT_EQ(report.Series[0].Values[1], 0.0);
  EXPECT_EQ(report.Series[0].Values[4], std::nullopt);

  const TStatisticChart move =
      LoadStatisticDaily(path, "/srv", TKeepFileAction::afMove, true, 2013, 3);
  EXPECT_EQ(move.Title, "Daily statistics ( March )");
  ASSERT_EQ(move.Series.size(), 3u);
  EXPECT_EQ(move.Series[0].Title, "Move");
  EXPECT_EQ(move.Series[1].Title, "File Size (before Archiving)");
  EXPECT_EQ(move.Series[2].Title, "Move & Archiving");
  // March has 31 days, so the series has 31 positions; the second series reads column 7, which row
  // 2 sets to 2 MB.
  EXPECT_EQ(move.Series[1].Values.size(), 31u);
  EXPECT_EQ(move.Series[1].Values[1], 2.0);

  struct Case {
    TKeepFileAction action;
    bool ziping;
    std::vector<std::string> titles;
  } cases[] = {
      {TKeepFileAction::afMove, false, {"Move"}},
      {TKeepFileAction::afCopy, false, {"Copy"}},
      {TKeepFileAction::afCopy, true, {"Copy", "File Size (before Archiving)", "Copy & Archiving"}},
      {TKeepFileAction::afDelete, true, {"Delete"}},
      {TKeepFileAction::afRecycleBin, false, {"RecycleBin"}},
      {TKeepFileAction::afMakeArchive,
       false,
       {"File Size (before Archiving)", "File Size of Archive"}},
      {TKeepFileAction::afReport, false, {"File Size of old files"}},
  };
  // Packing adds the before-archiving and combined series only for Move and Copy; Delete ignores
  // it, and MakeArchive always has both sizes.
  for (const Case& c : cases) {
    std::vector<std::string> titles;
    for (const auto& series :
         LoadStatisticDaily(path, "/srv", c.action, c.ziping, 2013, 3).Series) {
      titles.push_back(series.Title);
    }
    EXPECT_EQ(titles, c.titles) << static_cast<int>(c.action);
  }
}

TEST(StatisticChartText, TitleSeriesAndOneLinePerPositionWithEmptyBarsLeftEmpty) {
  // Number formatting follows LC_NUMERIC, so it is set to C for a '.' separator and restored at
  // the end.
  const char* saved = std::setlocale(LC_NUMERIC, nullptr);
  const std::string previous = saved ? saved : "C";
  std::setlocale(LC_NUMERIC, "C");
  const TStatisticChart chart{"Daily statistics ( March )",
                              {{"Move", {1.5, std::nullopt, 0.0}},
                               {"Move & Archiving", {0.0004, 2.0, std::nullopt}}}};
  // Values are written with three decimals, so 0.0004 becomes 0.000; a missing value leaves its
  // field empty, and lines are numbered from 1.
  EXPECT_EQ(text::Utf16ToUtf8(StatisticChartText(chart)),
            "Daily statistics ( March )\r\n"
            "\tMove\tMove & Archiving\r\n"
            "1\t1.500\t0.000\r\n"
            "2\t\t2.000\r\n"
            "3\t0.000\t\r\n");
  // Without series the header line is empty and no position lines follow.
  EXPECT_EQ(text::Utf16ToUtf8(StatisticChartText({"Empty", {}})), "Empty\r\n\r\n");
  std::setlocale(LC_NUMERIC, previous.c_str());
}

}  // namespace
}  // namespace bramble::testing
