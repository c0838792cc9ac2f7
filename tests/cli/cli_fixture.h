#pragma once
// The real bramblectl on a temporary installation: a settings file naming a job-list file the
// test writes with the core's own writer, and a runtime folder of its own for the service mark.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/jobs/job_list_file.h"
#include "core/jobs/keep_file_item.h"
#include "core/time/date_time.h"
#include "support/temp_dir.h"

namespace bramble::testing {

struct CliResult {
  int exit_code = -1;
  std::string out;
  std::string err;
};

using Lines = std::vector<std::string>;
// A local moment as the job records keep it.
TDateTime At(int year, int month, int day, int hour, int minute, int second = 0);
Lines SplitLines(const std::string& text);
bool HasLine(const std::string& text, const std::string& line);

class CliFixture : public ::testing::Test {
 protected:
  CliFixture();
  ~CliFixture() override;

  // Runs the built program with `args` to its end, `input` on its standard input.
  CliResult Run(const std::vector<std::string>& args, const std::string& input = "") const;

  // A disabled copy job on `work` keeping files one day.
  static std::unique_ptr<TKeepFileItem> Job(const std::string& work);
  void WriteJobs(const std::vector<const TKeepFileItem*>& jobs,
                 std::int32_t version = kNewestJobListVersion) const;
  JobListLoad ReadJobs() const;
  std::string JobListBytes() const;

  TempDir dir;
  const std::string settings_path;
  const std::string job_list;
  const std::string runtime;
};

}  // namespace bramble::testing
