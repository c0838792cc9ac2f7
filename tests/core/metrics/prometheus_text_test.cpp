/*
 * Tests EscapeLabelValue and FormatPrometheusText, and checks the file that WriteMetricsFile
 * writes against the promtool checker. The escape cases show backslash, double quote and line feed
 * escaped, carriage return, tab and valid UTF-8 passed through, and each invalid byte turned into
 * "\xNN" text whose backslash is then escaped again. HostileSnapshot holds folder and drive names
 * built to break labels, along with a job that never ran. Both the text test and the promtool test
 * use it.
 */
#include "core/metrics/prometheus_text.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <dirent.h>

#include <string>
#include <vector>

#include "core/metrics/metrics_file.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace bramble {
namespace {

struct EscapeCase {
  const char* what;
  std::string value;
  std::string escaped;
};

TEST(PrometheusText, LabelValuesAreEscapedAndStayUtf8) {
  const EscapeCase cases[] = {
      {"plain", "/srv/work", "/srv/work"},
      {"double quote", "/srv/\"work\"", "/srv/\\\"work\\\""},
      {"backslash", "/srv/a\\b", "/srv/a\\\\b"},
      {"line feed", "/srv/a\nb", "/srv/a\\nb"},
      {"carriage return and tab stay", "a\rb\tc", "a\rb\tc"},
      {"valid UTF-8 stays", "/srv/gr\xC3\xBC\xC3\x9F/\xF0\x9F\x93\x81",
       "/srv/gr\xC3\xBC\xC3\x9F/\xF0\x9F\x93\x81"},
      {"stray bytes", "/srv/\x80\xFF", "/srv/\\\\x80\\\\xFF"},
      {"cut sequence before ASCII", "a\xC3/b", "a\\\\xC3/b"},
      {"cut sequence at the end", "a\xE2\x82", "a\\\\xE2\\\\x82"},
      {"overlong slash", "\xC0\xAF", "\\\\xC0\\\\xAF"},
      {"encoded surrogate", "\xED\xA0\x80", "\\\\xED\\\\xA0\\\\x80"},
      {"all together", "q\"\\\n\xFE\xC3\xA9", "q\\\"\\\\\\n\\\\xFE\xC3\xA9"},
  };
  for (const EscapeCase& c : cases) EXPECT_EQ(EscapeLabelValue(c.value), c.escaped) << c.what;
}

// Builds a job whose last run and totals are the same tally (Moved 2 files 300 bytes, Moved & Zip
// 1 file 40 bytes, 1 error, end 1700000065), with one run counted for the given result.
TJobMetrics Job(int index, std::string folder, TRunResult result) {
  TJobMetrics job;
  job.Labels = {index, std::move(folder), "afMove"};
  TLastRun run;
  run.Start = 1'700'000'000;
  run.End = 1'700'000'065;
  run.Result = result;
  run.Tally.Actions["Moved"] = {2, 300};
  run.Tally.Actions["Moved & Zip"] = {1, 40};
  run.Tally.Errors = 1;
  job.LastRun = run;
  job.Totals = run.Tally;
  job.Runs[static_cast<std::size_t>(result)] = 1;
  return job;
}

// Folders that try every way to break a label or the file.
TMetricsSnapshot HostileSnapshot() {
  TMetricsSnapshot snapshot;
  snapshot.Jobs.push_back(
      Job(1, "/srv/\"quoted\" \\ back\\slash\nnext line", TRunResult::kFinished));
  snapshot.Jobs.push_back(Job(2, "/srv/latin1-\xE9t\xE9/\xFF", TRunResult::kFailed));
  snapshot.Jobs.push_back(Job(3, "/srv/x\\\"}", TRunResult::kStopped));
  // Only labels are set: no LastRun and zero totals.
  TJobMetrics never_ran;
  never_ran.Labels = {4, "/srv/idle", "afReport"};
  snapshot.Jobs.push_back(never_ran);
  snapshot.Drives = {{"/", 1234}, {"/mnt/\xA0usb \"stick\"", 0}};
  snapshot.JobsRunning = 1;
  snapshot.JobsQueued = 2;
  snapshot.StartTime = 1'699'999'000;
  snapshot.Version = "0.1.0";
  return snapshot;
}

TEST(PrometheusText, SamplesCarryTheirLabelsAndEachMetricIsDeclaredOnce) {
  const std::string text = FormatPrometheusText(HostileSnapshot());
  // The first job's labels, the closing brace left off for one more label.
  const std::string first =
      R"({job_index="1",folder="/srv/\"quoted\" \\ back\\slash\nnext line",action="afMove")";
  // Each line is searched for as a substring, so only its presence is checked, not its order in
  // the text.
  const std::vector<std::string> lines = {
      "bramble_build_info{version=\"0.1.0\"} 1\n",
      "bramble_start_time_seconds 1699999000\n",
      "bramble_jobs_running 1\n",
      "bramble_jobs_queued 2\n",
      "bramble_drive_free_bytes{drive=\"/mnt/\\\\xA0usb \\\"stick\\\"\"} 0\n",
      "bramble_job_last_run_end_time_seconds" + first + "} 1700000065\n",
      "bramble_job_last_run_result" + first + ",result=\"finished\"} 1\n",
      "bramble_job_last_run_result" + first + ",result=\"failed\"} 0\n",
      "bramble_job_last_run_files" + first + ",record=\"Moved & Zip\"} 1\n",
      "bramble_job_bytes_total" + first + ",record=\"Moved\"} 300\n",
      "bramble_job_errors_total{job_index=\"4\",folder=\"/srv/idle\",action=\"afReport\"} 0\n",
  };
  for (const std::string& line : lines) {
    EXPECT_NE(text.find(line), std::string::npos) << line << "\nin\n" << text;
  }
  const auto declared = text.find("# TYPE bramble_job_last_run_result gauge\n");
  EXPECT_NE(declared, std::string::npos);
  // Searching again from one past the first TYPE line shows it is declared once, even though four
  // jobs have samples.
  EXPECT_EQ(text.find("# TYPE bramble_job_last_run_result ", declared + 1), std::string::npos);
  EXPECT_EQ(text.find("bramble_job_last_run_start_time_seconds{job_index=\"4\""), std::string::npos)
      << "a job without an ended run has no last run";

  // Without jobs or drives their metrics are left out whole, HELP and TYPE too.
  TMetricsSnapshot bare;
  bare.Version = "0.1.0";
  const std::string bare_text = FormatPrometheusText(bare);
  EXPECT_EQ(bare_text.find("bramble_job_"), std::string::npos) << bare_text;
  EXPECT_EQ(bare_text.find("bramble_drive_"), std::string::npos) << bare_text;
  EXPECT_NE(bare_text.find("# TYPE bramble_jobs_running gauge\n"), std::string::npos);
}

// The real checker of the format judges the file, hostile folder names and all.
TEST(PrometheusText, PromtoolAcceptsTheWrittenFile) {
  // The test is skipped when promtool is missing.
  if (::access("/usr/bin/promtool", X_OK) != 0) {
    GTEST_SKIP() << "promtool is not installed (Debian package prometheus)";
  }
  testing::TempDir dir;
  const std::string path = dir / "bramble.prom";
  ::umask(077);  // the file is for another user's collector whatever the umask
  std::string error;
  const bool written = WriteMetricsFile(path, HostileSnapshot(), &error);
  ::umask(022);
  ASSERT_TRUE(written) << error;

  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0644u);
  // Names beginning with a dot are skipped, so a count of one means only the metrics file is
  // there.
  int entries = 0;
  if (DIR* folder = ::opendir(dir.path().c_str())) {
    while (const dirent* entry = ::readdir(folder)) entries += entry->d_name[0] != '.';
    ::closedir(folder);
  }
  EXPECT_EQ(entries, 1) << "a temporary file was left beside the metrics file";

  // The path is passed as $0 and read on stdin; stderr goes to stdout, so the expected "exit 0\n"
  // also means promtool printed no complaint.
  const auto verdict = testing::RunProgram(
      {"sh", "-c", "promtool check metrics < \"$0\" 2>&1; echo \"exit $?\"", path});
  ASSERT_TRUE(verdict);
  EXPECT_EQ(*verdict, "exit 0\n") << dir.ReadFile("bramble.prom");
}

}  // namespace
}  // namespace bramble
