// The job list as text: export writes it as a JSON document, import reads one back.

#include <cerrno>
#include <cstring>
#include <fstream>
#include <unordered_map>

#include "cli/cli_commands.h"
#include "cli/cli_error.h"
#include "cli/cli_job_list.h"
#include "cli/field_line.h"
#include "cli/jobs_document.h"

namespace bramble {
namespace {

// One byte beyond the most a document may hold is enough to refuse it: an endless input is
// never read to its end.
std::string ReadAll(std::istream& in) {
  std::string text;
  char buffer[1 << 16];
  while (text.size() <= kMostJobsDocumentBytes && in.read(buffer, sizeof buffer).gcount() > 0)
    text.append(buffer, static_cast<std::size_t>(in.gcount()));
  return text;
}

// "-" is the standard input.
std::string ReadDocument(const std::string& file, std::istream& standard_input) {
  if (file == "-") return ReadAll(standard_input);
  std::ifstream in(file, std::ios::binary);
  if (!in) throw CliError("cannot read " + EscapedField(file) + ": " + std::strerror(errno));
  std::string text = ReadAll(in);
  if (in.bad()) throw CliError("cannot read " + EscapedField(file));
  return text;
}

// Jobs on a folder of the document take its fields; the other documented jobs are appended.
void Merge(TKeepFileList& list, std::vector<ImportedJob>& imported) {
  std::unordered_multimap<std::string, TKeepFileItem*> before;
  for (int i = 0; i < list.Count(); ++i) before.emplace(list[i].StartFolder(), &list[i]);
  for (ImportedJob& one : imported) {
    const auto [first, last] = before.equal_range(one.job->StartFolder());
    for (auto it = first; it != last; ++it) one.ApplyTo(*it->second);
    if (first == last) list.Append(std::move(one.job));
  }
}

}  // namespace

int ExportCommand(CliCall& call) {
  call.args.Exactly(0);
  std::vector<const TKeepFileItem*> jobs;
  for (const auto& job : call.jobs->Jobs().Items()) jobs.push_back(job.get());
  WriteJobsDocument(call.out, jobs);
  return kExitOk;
}

int ImportCommand(CliCall& call) {
  const bool merge = call.args.TakeFlag("--merge");
  if (call.args.TakeFlag("--replace") && merge) {
    throw CliError("--replace and --merge exclude each other");
  }
  const std::string file = call.args.Exactly(1)[0];
  // The whole document is read and checked before the list changes at all.
  std::vector<ImportedJob> imported;
  try {
    imported = ReadJobsDocument(ReadDocument(file, call.in));
  } catch (const CliError& error) {
    throw CliError("import " + EscapedField(file) + ": " + error.what());
  }
  // As the job manager takes a list it loads: folder marks off, the new jobs in, marks on.
  TKeepFiles& jobs = call.jobs->Jobs();
  jobs.BeginUpdate();
  jobs.UpdateFoldersIcon(false);
  if (merge) {
    Merge(jobs.Items(), imported);
  } else {
    jobs.Items().Clear();
    for (ImportedJob& one : imported) jobs.Items().Append(std::move(one.job));
  }
  jobs.UpdateFoldersIcon(true);
  jobs.EndUpdate();
  call.jobs->Save();
  return kExitOk;
}

}  // namespace bramble
