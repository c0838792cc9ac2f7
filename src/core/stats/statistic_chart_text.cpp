/*
 * Turns a loaded chart into tab-separated text: a header line of series titles, then one numbered
 * line per bar position, with the whole UTF-8 result converted to UTF-16 at the end.
 */
#include "core/stats/statistic_chart_text.h"

#include <algorithm>
#include <cstdio>

#include "core/text/codec.h"

namespace bramble {
namespace {

// snprintf follows LC_NUMERIC, which the programs set from the user's locale.
std::string Megabytes(const std::optional<double>& value) {
  if (!value) return {};
  char text[64];
  std::snprintf(text, sizeof text, "%.3f", *value);
  return text;
}

}  // namespace

std::u16string StatisticChartText(const TStatisticChart& chart) {
  std::string out = chart.Title + "\r\n";
  std::size_t positions = 0;
  for (const TStatisticSeries& series : chart.Series) {
    out += "\t" + series.Title;
    // The number of lines follows the longest series, so a shorter series leaves empty fields
    // instead of dropping lines.
    positions = std::max(positions, series.Values.size());
  }
  out += "\r\n";
  for (std::size_t position = 0; position < positions; ++position) {
    out += std::to_string(position + 1);
    for (const TStatisticSeries& series : chart.Series) {
      out += "\t";
      if (position < series.Values.size()) out += Megabytes(series.Values[position]);
    }
    out += "\r\n";
  }
  return text::Utf8ToUtf16(out);
}

}  // namespace bramble
