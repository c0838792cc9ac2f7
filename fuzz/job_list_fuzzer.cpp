// The job-list file: every version's header, the headerless form, cut and damaged records.
// A list that was read from a file with a header, saved in the newest format and read again saves
// to the same bytes. (The jobs of the headerless form keep every default, unfinished, on purpose.)

#include <string>
#include <vector>

#include "core/io/byte_stream.h"
#include "core/jobs/job_list_file.h"
#include "fuzz_support.h"

namespace {

std::string SavedNewest(const bramble::JobListLoad& load) {
  std::vector<const bramble::TKeepFileItem*> jobs;
  for (const bramble::LoadedJob& job : load.jobs) jobs.push_back(job.item.get());
  std::string bytes;
  bramble::ByteWriter writer(bytes);
  if (!bramble::WriteJobList(writer, jobs, bramble::kNewestJobListVersion)) {
    bramble::fuzz::Broken("the newest version has no writer");
  }
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const bramble::JobListLoad load = bramble::LoadJobList(bramble::fuzz::AsText(data, size), "fuzz");
  if (load.version <= 0 || load.jobs.empty()) return 0;
  const std::string saved = SavedNewest(load);
  const bramble::JobListLoad again = bramble::LoadJobList(saved, "saved");
  if (again.jobs.size() != load.jobs.size() || !again.error.empty() || !again.damage.empty()) {
    bramble::fuzz::Broken("a saved job list does not read back whole: " + again.error +
                          again.damage);
  }
  if (SavedNewest(again) != saved)
    bramble::fuzz::Broken("a saved job list changes when saved again");
  return 0;
}
