// The statistics of a job as the Statistics page charts them: a title, then one row per day or
// month with a value per series.

#include <charconv>
#include <cstdio>

#include "cli/cli_commands.h"
#include "cli/cli_error.h"
#include "cli/cli_job_list.h"
#include "cli/field_line.h"
#include "core/settings/settings.h"
#include "core/stats/statistic_charts.h"
#include "core/time/date_time.h"

namespace bramble {
namespace {

// Without the option, the fallback is given. Otherwise the whole text must be a decimal integer
// within [low, high]. --month 13 and --month 0 both throw, even though 0 is the month's fallback.
int TakeNumber(CliCall& call, const std::string& option, int low, int high, int fallback) {
  const auto text = call.args.TakeValue(option);
  if (!text) return fallback;
  int value = 0;
  const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
  if (error != std::errc() || end != text->data() + text->size() || value < low || value > high) {
    throw CliError(option + " \"" + *text + "\" is not a number from " + std::to_string(low) +
                   " to " + std::to_string(high));
  }
  return value;
}

// Megabytes with three decimals and a point, whatever the locale: for scripts.
std::string MegabyteText(const std::optional<double>& value) {
  // No value for that position gives an empty field.
  if (!value) return {};
  char text[64];
  std::snprintf(text, sizeof text, "%.3f", *value);
  return text;
}

}  // namespace

int StatsCommand(CliCall& call) {
  const LocalDateTime today = LocalNowFields();
  const int year = TakeNumber(call, "--year", 1900, 9999, today.year);
  // Month 0, the default, selects the year's monthly chart; 1 to 12 select that month's daily
  // chart.
  const int month = TakeNumber(call, "--month", 1, 12, 0);
  const TKeepFileItem& job = call.jobs->Job(call.args.Exactly(1)[0]);
  const std::string& path = call.settings->StatisticPath;
  const TStatisticChart chart =
      month == 0 ? LoadStatisticMonthly(path, job.StartFolder(), job.DoIt(), job.Ziping(), year)
                 : LoadStatisticDaily(path, job.StartFolder(), job.DoIt(), job.Ziping(), year,
                                      month);
  call.out << chart.Title << '\n';
  std::vector<std::string> header{month == 0 ? "Month" : "Day"};
  // The row count is the longest series. Series of 28 and 31 values give 31 rows, with rows 29 to
  // 31 empty in the first.
  std::size_t positions = 0;
  for (const TStatisticSeries& series : chart.Series) {
    header.push_back(series.Title);
    positions = std::max(positions, series.Values.size());
  }
  call.out << FieldLine(header) << '\n';
  for (std::size_t position = 0; position < positions; ++position) {
    // Positions are numbered from 1, as days or months.
    std::vector<std::string> row{std::to_string(position + 1)};
    for (const TStatisticSeries& series : chart.Series) {
      row.push_back(MegabyteText(position < series.Values.size() ? series.Values[position]
                                                                 : std::nullopt));
    }
    call.out << FieldLine(row) << '\n';
  }
  return kExitOk;
}

}  // namespace bramble
