#pragma once
// The real service program on a temporary installation: a program folder with its settings file,
// a job-list file written by the test, work folders with back-dated files.

#include <gtest/gtest.h>
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/jobs/keep_file_item.h"
#include "support/temp_dir.h"

namespace bramble::testing {

class ServiceFixture : public ::testing::Test {
 protected:
  ServiceFixture();
  ~ServiceFixture() override;

  // The built service program.
  static std::string ServiceProgram();

  // The settings file, with the program folder's Logs/, Statistics/ and job list, plus `extra`
  // lines ("Name=value").
  void WriteSettings(const std::vector<std::string>& extra = {});
  // A move job on `work` into `archive`, keeping files one day by their last write, run every
  // `minutes` minutes, its last run `last_run_minutes_ago` minutes ago.
  std::unique_ptr<TKeepFileItem> MoveJob(const std::string& work, const std::string& archive,
                                         int minutes, double last_run_minutes_ago) const;
  void WriteJobList(const std::vector<const TKeepFileItem*>& jobs) const;
  std::vector<std::unique_ptr<TKeepFileItem>> ReadJobList() const;

  // A file under the temporary folder, last written `days_ago` days ago.
  std::string OldFile(const std::string& relative, int days_ago = 10) const;

  // Starts the program in the foreground with the settings file; its output goes to a file.
  pid_t StartForeground(const std::vector<std::string>& args = {});
  // Runs the program with `args` to its end; its exit status as waitpid gives it. With
  // `as_nobody` (root only) it runs as user and group 65534; it never has a terminal.
  int RunTool(const std::vector<std::string>& args, bool as_nobody = false);
  // Sends `signal` and, for SIGTERM, waits until the process ended; its exit status.
  int StopForeground(pid_t pid);

  // Waits until the service has announced that it runs.
  static bool WaitUntilRunning();

  // Starts the program with `args`, without a terminal, its output appended to `output_name` in
  // the temporary folder; as user and group 65534 when `as_nobody`.
  pid_t Launch(const std::vector<std::string>& args, const std::string& output_name,
               bool as_nobody);

  // Every job log file of the program folder, decoded, one text.
  std::string JobLogs() const;
  std::string ProgramOutput() const;

  // Polls `done` until it holds or `timeout` passed.
  static bool WaitFor(const std::function<bool()>& done,
                      std::chrono::milliseconds timeout = std::chrono::seconds(60));
  static bool Exists(const std::string& path);

  TempDir dir;
  const std::string prog;  // ends in "/"
  const std::string runtime;
  const std::string settings_path;
  const std::string job_list;
};

}  // namespace bramble::testing
