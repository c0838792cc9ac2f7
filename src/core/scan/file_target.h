#pragma once
// Where a moved or copied file goes.

#include <string>

namespace bramble {

class TKeepFileItem;

// The planned target of `source_path` (a file below `walked_folder`, the folder the run walks):
// the job's Destination followed by the path below the walked folder, or by "/" and the bare name
// when KeepSubfoldersStructure is off; then the destination formatter step. Empty when the job
// has neither a Destination nor a formatter.
std::string PlannedTarget(const TKeepFileItem& job, const std::string& walked_folder,
                          const std::string& source_path, const std::string& name);

// The destination formatter step: a job with a DestinationFileNameFormatter takes its target from
// the formatter's expansion of the planned target, behind Destination and "/" when Destination is
// set. The result may be unusable (see IsBadFormattedPath); the move or copy then fails.
std::string ApplyDestinationFormatter(const TKeepFileItem& job, std::string target);

}  // namespace bramble
