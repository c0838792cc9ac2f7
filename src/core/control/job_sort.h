#pragma once

#include "core/jobs/keep_file_item.h"

namespace bramble {

// Compares two jobs by one of the job grid's eight columns: negative, zero or positive. Column 0
// ranks running jobs first, then queued jobs by place, then idle enabled jobs, then disabled ones.
int CompareJobsByColumn(const TKeepFileItem& a, const TKeepFileItem& b, int column);

}  // namespace bramble
