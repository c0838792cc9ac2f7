#pragma once
// Drawing the Statistics page's figures into Qt charts: the daily and monthly bars, the
// disk-space pies and the Top 100 pie. The values come from the core as they are.

#include <vector>

#include "core/jobs/job_types.h"
#include "core/stats/disk_space_figures.h"
#include "core/stats/folder_analysis.h"
#include "core/stats/statistic_charts.h"

class QChart;
class QColor;

namespace bramble {

// Series n of a job's bars: the colour of the job's row in the job list, lighter and darker for
// the second and third series.
QColor StatisticSeriesColour(TKeepFileAction action, int series);

// ClearStatistics: no bars, no title.
void ClearBarChart(QChart& chart);
// One bar set per series, one category per position (1..31 or 1..12); an empty bar shows as 0.
void ShowBarChart(QChart& chart, const TStatisticChart& values, TKeepFileAction action);
// The drive's caption as the title, one slice per figure labelled "Used: 12.3 GB".
void ShowDiskPie(QChart& chart, const TDiskPie& pie);
// The ten biggest files, the rest of the hundred and the other files.
void ShowTopPie(QChart& chart, const std::vector<TTopSlice>& slices);

}  // namespace bramble
