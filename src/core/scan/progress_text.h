#pragma once
// The progress line of a running scan, filled from the run's counters.

#include <string>

#include "core/scan/scan_counters.h"

namespace bramble {

// The built-in progress format, in force for good once the language's one has failed.
inline constexpr char kBuiltInProgressFormat[] =
    "Scaning Files: %d; Found: %d; Moved: %d; Copyed: %d; Deleted: %d;  Errors: %d";

// The language's progress format filled with the counts scanned, found, moved, copied, deleted and
// errors. A format that wants the archived count as well (before the errors) gets it. A format
// that fits neither is replaced by the built-in one for the rest of the process's life.
std::string ProgressText(const TScanCounters& counters);

// Puts the language's format back in force (for tests).
void ResetProgressFormatForTesting();

}  // namespace bramble
