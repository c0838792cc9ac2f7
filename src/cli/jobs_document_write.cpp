#include <string>

#include "cli/jobs_document.h"
#include "cli/json_text.h"

namespace bramble {
namespace {

// A new line at `indent` before the next member of an object, after a comma unless it is the
// object's first.
void NextMember(std::ostream& out, bool& first, int indent) {
  out << (first ? "\n" : ",\n") << std::string(static_cast<std::size_t>(indent), ' ');
  first = false;
}

// One member per line, so that a line-wise edit (sed) can change one field.
void WriteJob(std::ostream& out, const TKeepFileItem& job) {
  out << "{";
  bool first = true;
  bool first_in_group = true;
  std::string_view group;  // the nested object open, if any
  for (const JobField& field : JobFields()) {
    const std::size_t dot = field.name.find('.');
    const std::string_view field_group =
        dot == std::string_view::npos ? std::string_view() : field.name.substr(0, dot);
    const std::string_view name = field.name.substr(dot == std::string_view::npos ? 0 : dot + 1);
    if (field_group != group) {
      if (!group.empty()) out << "\n      }";
      group = field_group;
      if (!group.empty()) {
        NextMember(out, first, 6);
        out << JsonString(group) << ": {";
        first_in_group = true;
      }
    }
    if (group.empty()) {
      NextMember(out, first, 6);
    } else {
      NextMember(out, first_in_group, 8);
    }
    out << JsonString(name) << ": " << JobFieldJson(field, job);
  }
  if (!group.empty()) out << "\n      }";
  out << "\n    }";
}

}  // namespace

void WriteJobsDocument(std::ostream& out, const std::vector<const TKeepFileItem*>& jobs) {
  out << "{\n  \"format\": " << JsonString(kJobsFormat) << ",\n  \"version\": " << kJobsVersion
      << ",\n  \"jobs\": [";
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    out << (i ? ",\n    " : "\n    ");
    WriteJob(out, *jobs[i]);
  }
  out << (jobs.empty() ? "]\n}\n" : "\n  ]\n}\n");
}

}  // namespace bramble
