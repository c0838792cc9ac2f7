#pragma once
// The metrics in the text format that Prometheus scrapes and node_exporter's textfile collector
// reads.

#include <string>
#include <string_view>

#include "core/metrics/metrics_snapshot.h"

namespace bramble {

// Every metric name starts with it.
inline constexpr std::string_view kMetricsPrefix = "bramble_";

// A label value as it goes between the double quotes: backslash, double quote and line feed
// escaped. The format allows only UTF-8 there, and a path may hold any bytes: each byte that is
// not part of valid UTF-8 is written as the text \xNN (two upper-case hex digits), so that two
// folders differing only in such bytes stay apart.
std::string EscapeLabelValue(std::string_view value);

// The whole file: each metric with its # HELP and # TYPE lines; a metric without samples is left
// out.
std::string FormatPrometheusText(const TMetricsSnapshot& snapshot);

}  // namespace bramble
