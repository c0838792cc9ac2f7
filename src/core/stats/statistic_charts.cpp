/*
 * Builds the two Statistics-page charts. LoadStatisticPositions reads a daily or monthly file into
 * a fixed count of optional rows. SeriesOf picks the value columns and title texts of the job's
 * action, and MakeSeries turns each column into one series of megabyte values. A missing or
 * unreadable file gives empty bars, not an error.
 */
#include "core/stats/statistic_charts.h"

#include "core/text/language.h"
#include "platform/fs/read_file.h"

namespace bramble {
namespace {

// Bytes to megabytes: a column holding 3145728 bytes becomes a bar of 3.0.
constexpr double kBytesPerMegabyte = 1048576.0;
constexpr std::size_t kDays = 31;
constexpr std::size_t kMonths = 12;

// Language texts of the chart titles and series.
enum Text : int {
  kDailyStatistics = 97,
  kMounthlyStatistics = 98,
  // Month names are consecutive texts from here, so March is kJanuary + 2, as LoadStatisticDaily
  // uses.
  kJanuary = 99,
  kCopy = 258,
  kCopyAndArchiving = 259,
  kCopyBeforeArchiving = 260,
  kMove = 261,
  kMoveAndArchiving = 262,
  kMoveBeforeArchiving = 263,
  kDelete = 264,
  kRecycleBin = 265,
  kArchiveBeforeArchiving = 350,
  kArchiveSize = 351,
  kYear = 366,
  kOldFiles = 456,
  kOldFilesAverage = 457,
  kOldFilesMax = 458,
  kOldFilesMin = 459,
};

struct SeriesColumn {
  int title;
  int column;  // c1..c14
};

// With ziping the archive columns join the plain one. A monthly report shows maximum, average and
// minimum (c14, c12, c13), and a daily report shows only c12.
std::vector<SeriesColumn> SeriesOf(TKeepFileAction action, bool ziping, bool monthly) {
  switch (action) {
    case TKeepFileAction::afMove:
      if (!ziping) return {{kMove, 5}};
      return {{kMove, 5}, {kMoveBeforeArchiving, 7}, {kMoveAndArchiving, 6}};
    case TKeepFileAction::afCopy:
      if (!ziping) return {{kCopy, 2}};
      return {{kCopy, 2}, {kCopyBeforeArchiving, 4}, {kCopyAndArchiving, 3}};
    case TKeepFileAction::afDelete:
      return {{kDelete, 8}};
    case TKeepFileAction::afRecycleBin:
      return {{kRecycleBin, 9}};
    case TKeepFileAction::afMakeArchive:
      return {{kArchiveBeforeArchiving, 11}, {kArchiveSize, 10}};
    case TKeepFileAction::afReport:
      if (!monthly) return {{kOldFiles, 12}};
      return {{kOldFilesMax, 14}, {kOldFilesAverage, 12}, {kOldFilesMin, 13}};
  }
  return {};
}

std::vector<TStatisticSeries> MakeSeries(const std::vector<std::optional<TStatisticRow>>& rows,
                                         TKeepFileAction action, bool ziping, bool monthly) {
  std::vector<TStatisticSeries> series;
  for (const SeriesColumn& column : SeriesOf(action, ziping, monthly)) {
    TStatisticSeries one{LanguageText(column.title), {}};
    for (const std::optional<TStatisticRow>& row : rows) {
      if (!row) {
        one.Values.emplace_back();
      } else {
        one.Values.emplace_back(static_cast<double>(StatisticValue(row->Values, column.column)) /
                                kBytesPerMegabyte);
      }
    }
    series.push_back(std::move(one));
  }
  return series;
}

}  // namespace

std::vector<std::optional<TStatisticRow>> LoadStatisticPositions(const std::string& file_name,
                                                                 std::size_t positions) {
  std::vector<std::optional<TStatisticRow>> rows;
  std::optional<std::string> bytes;
  try {
    bytes = ReadFileIfExists(file_name);
  } catch (const std::exception&) {
    bytes.reset();  // unreadable: shown like a missing file
  }
  if (bytes) {
    for (const std::u16string& line : StatisticLines(*bytes, positions)) {
      std::optional<TStatisticRow> row = ParseStatisticRow(line);
      // A row indexed beyond the chart is skipped without taking a position.
      if (row && row->Index > static_cast<std::int64_t>(positions)) continue;
      // Gaps in the indexes become empty positions: a row indexed 5 met as the third row first
      // adds empty positions 3 and 4, then lands at 5.
      if (row) {
        while (static_cast<std::int64_t>(rows.size()) + 1 < row->Index) rows.emplace_back();
      }
      // An unparsable line is pushed as nothing, so it still takes its position.
      rows.push_back(row);
      if (rows.size() >= positions) break;
    }
  }
  // Pads a short or missing file with empty positions up to the fixed count.
  rows.resize(positions);
  return rows;
}

TStatisticChart LoadStatisticDaily(const std::string& statistic_path,
                                   const std::string& start_folder, TKeepFileAction action,
                                   bool ziping, int year, int month) {
  // Always 31 positions, so the days after a short month's end come out as empty bars.
  const auto rows = LoadStatisticPositions(
      DailyStatisticFileName(statistic_path, start_folder, year, month), kDays);
  // A month outside 1..12 is shown by its number instead of a language text.
  const std::string month_name =
      month >= 1 && month <= 12 ? LanguageText(kJanuary + month - 1) : std::to_string(month);
  return {LanguageText(kDailyStatistics) + " ( " + month_name + " )",
          MakeSeries(rows, action, ziping, false)};
}

TStatisticChart LoadStatisticMonthly(const std::string& statistic_path,
                                     const std::string& start_folder, TKeepFileAction action,
                                     bool ziping, int year) {
  const auto rows =
      LoadStatisticPositions(MonthlyStatisticFileName(statistic_path, start_folder, year), kMonths);
  return {LanguageText(kMounthlyStatistics) + " ( " + std::to_string(year) + " " +
              LanguageText(kYear) + " )",
          MakeSeries(rows, action, ziping, true)};
}

}  // namespace bramble
