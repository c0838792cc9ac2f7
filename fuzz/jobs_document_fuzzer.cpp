// bramblectl import: a job list as a JSON document. A document is either read or refused with
// CliError; the jobs read export to a document that imports again and exports the same.

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_error.h"
#include "cli/jobs_document.h"
#include "fuzz_support.h"

namespace {

std::string Exported(const std::vector<bramble::ImportedJob>& imported) {
  std::vector<const bramble::TKeepFileItem*> jobs;
  for (const bramble::ImportedJob& job : imported) jobs.push_back(job.job.get());
  std::ostringstream out;
  bramble::WriteJobsDocument(out, jobs);
  return out.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<bramble::ImportedJob> imported;
  try {
    imported = bramble::ReadJobsDocument(bramble::fuzz::AsText(data, size));
  } catch (const bramble::CliError&) {
    return 0;
  }
  const std::string exported = Exported(imported);
  try {
    if (Exported(bramble::ReadJobsDocument(exported)) != exported) {
      bramble::fuzz::Broken("an exported job list imports different");
    }
  } catch (const bramble::CliError& error) {
    bramble::fuzz::Broken(std::string("an exported job list is refused: ") + error.what());
  }
  return 0;
}
