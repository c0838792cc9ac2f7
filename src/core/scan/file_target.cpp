/*
 * Turns a source file's path into the path a move or copy writes to. PlannedTarget keeps either
 * the part below the walked folder or just "/" and the name, puts it behind the job's Destination,
 * and passes the result to ApplyDestinationFormatter, whose expansion may replace it entirely.
 */
#include "core/scan/file_target.h"

#include "core/jobs/keep_file_item.h"
#include "core/naming/file_name_formatter.h"
#include "core/scan/folder_path.h"

namespace bramble {

std::string PlannedTarget(const TKeepFileItem& job, const std::string& walked_folder,
                          const std::string& source_path, const std::string& name) {
  // Without a destination the relative path would land below the root; only a formatter, which
  // may give the whole path, makes such a job's target.
  if (job.Destination().empty() && job.DestinationFileNameFormatter().empty()) return {};
  // Below only when strictly longer and sharing the walked folder as prefix; for example, walked
  // "/w" and source "/w/a/b" give the relative part "/a/b".
  const bool below = source_path.size() > walked_folder.size() &&
                     source_path.compare(0, walked_folder.size(), walked_folder) == 0;
  const std::string relative = job.KeepSubfoldersStructure() && below
                                   ? source_path.substr(walked_folder.size())
                                   : "/" + name;
  return ApplyDestinationFormatter(job, WithoutTrailingSlashes(job.Destination()) + relative);
}

std::string ApplyDestinationFormatter(const TKeepFileItem& job, std::string target) {
  const std::string& formatter = job.DestinationFileNameFormatter();
  if (formatter.empty()) return target;
  std::string expanded =
      ExpandFileNameFormatter(job.StartFolder(), job.Destination(), target, formatter);
  // With no Destination, the expansion is taken as the whole target path.
  if (job.Destination().empty()) return expanded;
  const std::string destination = WithoutTrailingSlashes(job.Destination());
  return expanded.starts_with('/') ? destination + expanded : destination + "/" + expanded;
}

}  // namespace bramble
