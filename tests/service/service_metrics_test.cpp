/*
 * Runs the service in the foreground with a metrics textfile and checks what it writes there. The
 * fixture makes a work folder, an archive and a textfile folder, and sets MetricsFile before any
 * test starts the service. Each test polls Metrics() until the lines it expects appear. It then
 * reads the text once and only afterwards stops the service, so the checks see what the running
 * service wrote.
 */
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "service/service_fixture.h"
#include "support/run_program.h"

namespace bramble::testing {
namespace {

class ServiceMetricsTest : public ServiceFixture {
 protected:
  // The settings are written here, so every test in this fixture starts the service with the
  // metrics file already set.
  ServiceMetricsTest()
      : work(dir / "work"), archive(dir / "archive"), metrics(dir / "textfile/bramble.prom") {
    ::mkdir(work.c_str(), 0755);
    ::mkdir(archive.c_str(), 0755);
    ::mkdir((dir / "textfile").c_str(), 0755);
    WriteSettings({"MetricsFile=" + metrics});
  }

  // Returns an empty text until the service has written the file once, so WaitFor can poll from
  // the moment of the start with no missing-file case.
  std::string Metrics() const {
    return Exists(metrics) ? dir.ReadFile("textfile/bramble.prom") : "";
  }

  const std::string work;
  const std::string archive;
  const std::string metrics;
};

TEST_F(ServiceMetricsTest, TheFileTellsHowEachJobsLastRunEnded) {
  OldFile("work/a.txt");  // 25 bytes each
  OldFile("work/b.txt");
  // Job index 1 moves the two old files, so its Moved records should read 2 files and 2 × 25 = 50
  // bytes.
  const auto moves = MoveJob(work, archive, 60, 24 * 60);
  // Its work folder lies below a file: the start is refused every time.
  dir.WriteFile("plain-file", "");
  const auto refused = MoveJob(dir / "plain-file/missing", archive, 60, 24 * 60);
  WriteJobList({moves.get(), refused.get()});

  const pid_t service = StartForeground();
  ASSERT_GT(service, 0);
  // A label prefix shared by every series of one job, left open so that result, record or the
  // closing brace can follow; it fixes job_index, folder and action in that order.
  const std::string first = "{job_index=\"1\",folder=\"" + work + "\",action=\"afMove\"";
  const std::string second =
      "{job_index=\"2\",folder=\"" + dir / "plain-file/missing" + "\",action=\"afMove\"";
  const std::string finished = "bramble_job_last_run_result" + first + ",result=\"finished\"} 1\n";
  const std::string failed = "bramble_job_last_run_result" + second + ",result=\"failed\"} 1\n";
  // Both results are waited for in one poll, because the refused job may report before or after
  // the moving one.
  ASSERT_TRUE(WaitFor([&] {
    const std::string text = Metrics();
    return text.find(finished) != std::string::npos && text.find(failed) != std::string::npos;
  })) << Metrics()
      << ProgramOutput();
  // The text is read once, before the stop, so the checks below see the file as the running
  // service last wrote it.
  const std::string text = Metrics();
  StopForeground(service);

  EXPECT_NE(text.find("bramble_job_last_run_files" + first + ",record=\"Moved\"} 2\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("bramble_job_last_run_bytes" + first + ",record=\"Moved\"} 50\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("bramble_job_last_run_errors" + first + "} 0\n"), std::string::npos) << text;
  EXPECT_NE(text.find("bramble_drive_free_bytes{drive=\""), std::string::npos) << text;
  EXPECT_NE(text.find("bramble_build_info{version=\""), std::string::npos) << text;

  // Masking with 07777 keeps the permission and special bits, so 0644 rules out a group- or
  // world-writable file as well as a private 0600 one.
  struct stat info {};
  ASSERT_EQ(::stat(metrics.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0644u);
  // The format is checked only where promtool is installed. The shell gets the file as $0 and
  // prints the exit code, so a failed check shows promtool's own messages in the compared output.
  if (::access("/usr/bin/promtool", X_OK) == 0) {
    const auto verdict =
        RunProgram({"sh", "-c", "promtool check metrics < \"$0\" 2>&1; echo \"exit $?\"", metrics});
    ASSERT_TRUE(verdict);
    EXPECT_EQ(*verdict, "exit 0\n") << text;
  }
}

// The run's end record comes while its job still counts as running; the file written for the end
// must show the job idle. Nothing else rewrites the file for a minute after that run.
TEST_F(ServiceMetricsTest, TheFileWrittenAtARunsEndCountsItsJobAsIdle) {
  OldFile("work/a.txt");
  const auto moves = MoveJob(work, archive, 60, 24 * 60);
  WriteJobList({moves.get()});

  const pid_t service = StartForeground();
  ASSERT_GT(service, 0);
  // Only the finished result is waited for; jobs_running is then checked in that same text, where
  // a file written while the job still counted as running would read 1.
  ASSERT_TRUE(WaitFor([&] {
    return Metrics().find("result=\"finished\"} 1\n") != std::string::npos;
  })) << Metrics()
      << ProgramOutput();
  const std::string text = Metrics();
  StopForeground(service);
  EXPECT_NE(text.find("\nbramble_jobs_running 0\n"), std::string::npos) << text;
}

}  // namespace
}  // namespace bramble::testing
