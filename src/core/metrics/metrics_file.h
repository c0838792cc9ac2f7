#pragma once
// The metrics file: replaced whole, so that a collector reading it meanwhile (node_exporter's
// textfile collector) sees the old or the new metrics, never half of them.

#include <string>

#include "core/metrics/metrics_snapshot.h"

namespace bramble {

// Writes `snapshot` to `path`, mode 0644 (the collector often runs as another user); false with
// the reason in `error` when the file could not be replaced.
bool WriteMetricsFile(const std::string& path, const TMetricsSnapshot& snapshot,
                      std::string* error = nullptr);

}  // namespace bramble
