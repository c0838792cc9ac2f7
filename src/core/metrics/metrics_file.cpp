/*
 * Turns a metrics snapshot into Prometheus text and replaces the file at `path` with it in one
 * atomic write, mode 0644.
 */
#include "core/metrics/metrics_file.h"

#include "core/metrics/prometheus_text.h"
#include "platform/fs/atomic_file.h"

namespace bramble {

bool WriteMetricsFile(const std::string& path, const TMetricsSnapshot& snapshot,
                      std::string* error) {
  return WriteFileAtomically(path, FormatPrometheusText(snapshot), 0644, error);
}

}  // namespace bramble
