#pragma once
// A bar chart of the Statistics page as text, for the clipboard and "Save Daily Statistics":
// values a spreadsheet takes as they are.

#include <string>

#include "core/stats/statistic_charts.h"

namespace bramble {

// The title, a line of the series titles (after an empty first column), then one line per
// position: its number (1-based), then each series' megabytes with three decimals in the
// locale's decimal separator, empty for an empty bar. TAB between fields, CR LF after each line.
std::u16string StatisticChartText(const TStatisticChart& chart);

}  // namespace bramble
