#pragma once
// The job list as a JSON document, for export and import:
//   {"format": "bramble-jobs", "version": 1, "jobs": [{"Enabled": false, ...,
//    "Scheduler": {"Week": 127, ...}}, ...]}
// Each job holds its fields by the names of the field table; a field "Group.Name" stands as
// "Name" inside the object "Group".

#include <cstddef>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/job_fields.h"
#include "core/jobs/keep_file_item.h"

namespace bramble {

inline constexpr std::string_view kJobsFormat = "bramble-jobs";
inline constexpr int kJobsVersion = 1;
// A document beyond this size is refused unread; a job takes a few kilobytes at most.
inline constexpr std::size_t kMostJobsDocumentBytes = std::size_t{64} << 20;

void WriteJobsDocument(std::ostream& out, const std::vector<const TKeepFileItem*>& jobs);

// One job of a document.
struct ImportedJob {
  // The fields the document gives, in the order of the field table, each as its parse reads it.
  std::vector<std::pair<const JobField*, std::string>> values;
  // A new job (as add makes one) with those fields.
  std::unique_ptr<TKeepFileItem> job;

  // Sets the fields the document gives on `target`; the others keep their values.
  void ApplyTo(TKeepFileItem& target) const;
};

// Every job of `json`, each checked. The first fault throws CliError with one line naming it,
// and for a job, its number in the document (from 1), its StartFolder and the field.
std::vector<ImportedJob> ReadJobsDocument(std::string_view json);

}  // namespace bramble
