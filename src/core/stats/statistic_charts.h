#pragma once
// The values and titles of the two bar charts of the Statistics page, read from the statistics
// files of a job's work folder.

#include <optional>
#include <string>
#include <vector>

#include "core/jobs/job_types.h"
#include "core/stats/statistic_file.h"

namespace bramble {

struct TStatisticSeries {
  std::string Title;
  // One bar per position (31 days or 12 months), in megabytes; nothing = an empty bar.
  std::vector<std::optional<double>> Values;

  friend bool operator==(const TStatisticSeries&, const TStatisticSeries&) = default;
};

struct TStatisticChart {
  std::string Title;
  std::vector<TStatisticSeries> Series;
};

// The rows of a statistics file by position 1..`positions`: at most that many lines are read; a
// row whose index is above `positions` is skipped, one whose index is ahead of its position is
// preceded by empty positions, a row that cannot be read is an empty position, and the positions
// after the end of the file (or all of them, for a missing file) are empty.
std::vector<std::optional<TStatisticRow>> LoadStatisticPositions(const std::string& file_name,
                                                                 std::size_t positions);

// "Daily statistics ( March )": 31 positions from the daily file of `year`/`month`.
TStatisticChart LoadStatisticDaily(const std::string& statistic_path,
                                   const std::string& start_folder, TKeepFileAction action,
                                   bool ziping, int year, int month);

// "Mounthly statistics ( 2013 Year )": 12 positions from the monthly file of `year`.
TStatisticChart LoadStatisticMonthly(const std::string& statistic_path,
                                     const std::string& start_folder, TKeepFileAction action,
                                     bool ziping, int year);

}  // namespace bramble
