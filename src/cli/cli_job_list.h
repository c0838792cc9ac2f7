#pragma once
// The job list a command works on: read from the job-list file into a job manager that never
// runs a job, and written back the way the desktop program writes it.

#include <string>
#include <vector>

#include "core/control/keep_files.h"
#include "core/settings/settings.h"

namespace bramble {

class CliJobList {
 public:
  // Reads `path`. Jobs saved while running are not started: they only show as running. A file
  // that is there but could not be read, was refused or is damaged throws CliError, so that it is
  // never written over; a missing or empty file gives an empty list.
  CliJobList(MainLoop& loop, const Settings& settings, const std::string& path);
  ~CliJobList();
  CliJobList(const CliJobList&) = delete;
  CliJobList& operator=(const CliJobList&) = delete;

  TKeepFiles& Jobs() { return jobs_; }
  // The job of a 1-based number as typed; throws CliError for anything else.
  TKeepFileItem& Job(const std::string& number);
  int IndexOf(const std::string& number);
  // The job was running when the list was saved.
  bool SavedRunning(const TKeepFileItem& job) const;

  // Replaces the file atomically; throws CliError when it cannot.
  void Save();

 private:
  TKeepFiles jobs_;
  std::string path_;
  std::vector<const TKeepFileItem*> saved_running_;
};

}  // namespace bramble
