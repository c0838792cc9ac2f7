#include "platform/process/process_run.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>

#include "support/file_checks.h"
#include "support/temp_dir.h"

namespace bramble {
namespace {

using testing::OpenFolder;
using testing::TempDir;

// A small program of the test's own, written as a shell script.
std::string Script(const TempDir& dir, const std::string& name, const std::string& body) {
  const std::string path = dir.WriteFile(name, "#!/bin/sh\n" + body + "\n");
  ::chmod(path.c_str(), 0755);
  return path;
}

TEST(RunProcess, EveryArgumentArrivesWholeAndTheChildStartsInTheGivenFolder) {
  TempDir dir;
  const std::string program =
      Script(dir, "args.sh", "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > list.txt");
  ::mkdir((dir / "start").c_str(), 0755);
  const auto start = OpenFolder(dir / "start");
  const std::vector<std::string> arguments = {"two words", "-n", "; rm -rf x", "$(id)", "\"q\""};
  const ProcessOutcome outcome = RunProcess({program, arguments, &start, {}});
  EXPECT_TRUE(outcome.succeeded());
  EXPECT_EQ(dir.ReadFile("start/list.txt"), "two words\n-n\n; rm -rf x\n$(id)\n\"q\"\n");
}

TEST(RunProcess, ExitCodesAndProgramsThatCannotStart) {
  TempDir dir;
  const ProcessOutcome failed = RunProcess({Script(dir, "one.sh", "exit 1"), {}, nullptr, {}});
  EXPECT_TRUE(failed.started);
  EXPECT_EQ(failed.exit_code, 1);
  EXPECT_FALSE(failed.succeeded());

  const ProcessOutcome missing = RunProcess({dir / "missing", {}, nullptr, {}});
  EXPECT_FALSE(missing.started);
  EXPECT_EQ(missing.start_error, ENOENT);
}

// Far more than a pipe holds, on both streams: the child must never wait for a reader.
TEST(RunProcess, ATalkativeChildNeverStalls) {
  TempDir dir;
  const std::string program =
      Script(dir, "noisy.sh", "head -c 3000000 /dev/zero; head -c 3000000 /dev/zero >&2; exit 0");
  const ProcessOutcome outcome = RunProcess({program, {}, nullptr, {}});
  EXPECT_TRUE(outcome.succeeded());
  EXPECT_EQ(outcome.output_bytes, 6000000u);
}

// Only the start of standard output is kept, and nothing of standard error.
TEST(RunProcess, KeepsTheStartOfStandardOutputOnlyWhenAsked) {
  TempDir dir;
  const std::string program =
      Script(dir, "status.sh", "echo errors >&2; printf 'active\\n'; head -c 100000 /dev/zero");
  ProcessRequest request{program, {}, nullptr, {}};
  EXPECT_EQ(RunProcess(request).output, "");

  request.keep_output = 7;
  const ProcessOutcome outcome = RunProcess(request);
  EXPECT_TRUE(outcome.succeeded());
  EXPECT_EQ(outcome.output, "active\n");
  EXPECT_EQ(outcome.output_bytes, 7u + 100000u + 7u);
}

TEST(RunProcess, AStopRequestEndsTheChildAndWhatItStarted) {
  TempDir dir;
  const std::string marker = dir / "still-running";
  // The child starts a grandchild that would leave a mark if it outlived the stop, and ignores the
  // polite request itself.
  const std::string program =
      Script(dir, "slow.sh",
             "(sleep 30; touch '" + marker + "') & trap '' TERM; while :; do sleep 1; done");
  std::atomic<int> asked{0};
  const ProcessOutcome outcome =
      RunProcess({program, {}, nullptr, [&asked] { return ++asked > 1; }});
  EXPECT_TRUE(outcome.stopped);
  EXPECT_FALSE(outcome.succeeded());
  EXPECT_FALSE(testing::Exists(marker));
}

}  // namespace
}  // namespace bramble
