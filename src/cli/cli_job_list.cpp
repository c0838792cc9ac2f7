/*
 * Loads the job-list file into a TKeepFiles manager whose scheduling is disabled. Any file whose
 * load reports an error or damage is refused with CliError, and so is one that exists with content
 * yet yielded no version, so Save never replaces a file that was not read. Jobs marked as started
 * in the file are remembered for the state shown by list. Job numbers typed by the user are
 * 1-based and are mapped to list indexes.
 */
#include "cli/cli_job_list.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>

#include "cli/cli_error.h"
#include "core/jobs/job_list_file.h"

namespace bramble {
namespace {

// Loader messages may span lines, while the dispatch prints each error as one stderr line, so CR
// and LF become spaces.
std::string OneLine(std::string text) {
  for (char& c : text) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return text;
}

// LoadJobListFile reads nothing, without a reason, from a file it cannot open: such a file must
// not be taken for a missing one and replaced.
bool ExistsButUnreadable(const std::string& path) {
  std::error_code error;
  if (!std::filesystem::exists(path, error)) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return true;
  // An existing empty file counts as readable and loads as an empty list. A non-empty file, or one
  // whose size cannot be queried, counts as unreadable.
  return std::filesystem::file_size(path, error) > 0 || error;
}

}  // namespace

CliJobList::CliJobList(MainLoop& loop, const Settings& settings, const std::string& path)
    : jobs_(loop), path_(path) {
  // No schedule check: this program only edits the list the service runs.
  jobs_.SetDisabled(true);
  JobListReadOptions trust;
  // When running as root, the read options name uid 0 as the trusted owner; other users read with
  // the default options.
  if (geteuid() == 0) trust.trusted_owner = 0;
  JobListLoad load = LoadJobListFile(path, trust);
  if (!load.error.empty()) throw CliError("job list " + path + ": " + OneLine(load.error));
  if (!load.damage.empty())
    throw CliError("job list " + path + " is damaged: " + OneLine(load.damage));
  // A negative version with no error and no damage means nothing was read; only then is the file
  // probed directly.
  if (load.version < 0 && ExistsButUnreadable(path)) {
    throw CliError("job list " + path + " cannot be read");
  }
  for (auto& job : load.jobs) {
    // The address is taken before the owning pointer moves into the list. The object itself stays
    // put, so SavedRunning can compare addresses later.
    if (job.was_started) saved_running_.push_back(job.item.get());
    jobs_.Items().Append(std::move(job.item));
  }
  // Folders get the marks the service gives them.
  jobs_.SetProgramFolder(settings.ProgramFolder);
  jobs_.SetChangeKeepFolderIcon(true);
}

CliJobList::~CliJobList() = default;

int CliJobList::IndexOf(const std::string& number) {
  int value = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  // from_chars must consume the whole text, so "2x", " 2", "+2", "0" and any number above Count
  // fail. With 3 jobs, "3" gives index 2.
  if (error != std::errc() || end != number.data() + number.size() || value < 1 ||
      value > jobs_.Items().Count()) {
    throw CliError("no job " + number + " (the list has " + std::to_string(jobs_.Items().Count()) +
                   ")");
  }
  return value - 1;
}

TKeepFileItem& CliJobList::Job(const std::string& number) {
  return jobs_.Items()[IndexOf(number)];
}

bool CliJobList::SavedRunning(const TKeepFileItem& job) const {
  return std::find(saved_running_.begin(), saved_running_.end(), &job) != saved_running_.end();
}

void CliJobList::Save() {
  std::vector<const TKeepFileItem*> items;
  for (const auto& job : jobs_.Items()) items.push_back(job.get());
  std::string error;
  if (!SaveJobListFile(path_, items, &error)) {
    throw CliError("job list " + path_ + " not written: " + OneLine(error));
  }
}

}  // namespace bramble
