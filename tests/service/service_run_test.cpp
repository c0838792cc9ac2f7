#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <dirent.h>

#include <thread>

#include "service/service_fixture.h"

namespace bramble::testing {
namespace {

std::size_t Occurrences(const std::string& text, const std::string& word) {
  std::size_t count = 0;
  for (auto at = text.find(word); at != text.npos; at = text.find(word, at + 1)) ++count;
  return count;
}

class ServiceRunTest : public ServiceFixture {
 protected:
  ServiceRunTest() : work(dir / "work"), archive(dir / "archive") {
    ::mkdir(work.c_str(), 0755);
    ::mkdir(archive.c_str(), 0755);
    WriteSettings();
  }

  const std::string work;
  const std::string archive;
};

TEST_F(ServiceRunTest, RunsAJobThatIsDueAndContinuesFromItsLastRunAfterARestart) {
  WriteSettings({"MetricsFile=" + dir / "bramble.prom"});
  OldFile("work/a.txt");
  OldFile("work/b.txt");
  dir.WriteFile("work/young.txt", "new");
  const auto job = MoveJob(work, archive, 60, 24 * 60);
  const TDateTime last_run_before = job->Scheduler().OldTime();
  WriteJobList({job.get()});

  const pid_t service = StartForeground();
  ASSERT_GT(service, 0);
  ASSERT_TRUE(WaitFor([&] { return Exists(archive + "/a.txt") && Exists(archive + "/b.txt"); }))
      << ProgramOutput();
  // The last record is in the log before the job is idle again; a stop in between would save the
  // job as running (and start it again at the next start). The metrics file is written once the
  // job is idle.
  ASSERT_TRUE(WaitFor([&] {
    const std::string metrics = Exists(dir / "bramble.prom") ? dir.ReadFile("bramble.prom") : "";
    return metrics.find("result=\"finished\"} 1\n") != std::string::npos &&
           metrics.find("bramble_jobs_running 0\n") != std::string::npos;
  })) << ProgramOutput();
  const int status = StopForeground(service);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ProgramOutput();

  EXPECT_FALSE(Exists(work + "/a.txt"));
  EXPECT_TRUE(Exists(work + "/young.txt"));
  const std::string logs = JobLogs();
  EXPECT_NE(logs.find("Thread Started."), std::string::npos) << logs;
  EXPECT_EQ(Occurrences(logs, "Moved\t"), 2u) << logs;
  EXPECT_TRUE(Exists(prog + "Statistics")) << "statistics folder";
  std::size_t statistic_files = 0;
  if (DIR* folder = ::opendir((prog + "Statistics").c_str())) {
    while (const dirent* entry = ::readdir(folder)) statistic_files += entry->d_name[0] != '.';
    ::closedir(folder);
  }
  EXPECT_GT(statistic_files, 0u);

  auto saved = ReadJobList();
  ASSERT_EQ(saved.size(), 1u);
  const TDateTime last_run_after = saved[0]->Scheduler().OldTime();
  EXPECT_GT(last_run_after, last_run_before + 0.5);

  // The next start goes on from the moment written at the stop: nothing is due for an hour.
  OldFile("work/c.txt");
  const pid_t again = StartForeground();
  std::this_thread::sleep_for(std::chrono::seconds(3));
  StopForeground(again);
  EXPECT_TRUE(Exists(work + "/c.txt"));
  EXPECT_EQ(Occurrences(JobLogs(), "Thread Started."), 1u);
}

TEST_F(ServiceRunTest, APauseHoldsNewStartsUntilTheServiceContinues) {
  OldFile("work/a.txt");
  // Due three seconds after the start.
  const auto job = MoveJob(work, archive, 1, 1.0 - 3.0 / 60.0);
  WriteJobList({job.get()});

  const pid_t service = StartForeground();
  ASSERT_GT(service, 0);
  ASSERT_TRUE(WaitUntilRunning()) << ProgramOutput();
  ::kill(service, SIGUSR1);
  std::this_thread::sleep_for(std::chrono::seconds(6));
  EXPECT_TRUE(Exists(work + "/a.txt")) << "a paused service started a job";

  ::kill(service, SIGUSR2);
  EXPECT_TRUE(WaitFor([&] { return Exists(archive + "/a.txt"); })) << ProgramOutput();
  StopForeground(service);
}

TEST_F(ServiceRunTest, StoppingEndsTheRunningJobLosesNoFileAndWritesTheJobList) {
  constexpr int kFiles = 20000;
  for (int i = 0; i < kFiles; ++i) OldFile("work/f" + std::to_string(i));
  auto job = MoveJob(work, archive, 60, 24 * 60);
  job->SetAddIncludedFilesToLog(true);
  const TDateTime last_run_before = job->Scheduler().OldTime();
  WriteJobList({job.get()});

  const pid_t service = StartForeground();
  ASSERT_GT(service, 0);
  ASSERT_TRUE(WaitFor([&] { return JobLogs().find("Moved\t") != std::string::npos; }))
      << ProgramOutput();
  const int status = StopForeground(service);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ProgramOutput();

  const std::string logs = JobLogs();
  EXPECT_NE(logs.find("Thread Stoped."), std::string::npos) << "the job had finished already";
  std::size_t files = 0;
  for (const std::string& folder : {work, archive}) {
    if (DIR* listing = ::opendir(folder.c_str())) {
      while (const dirent* entry = ::readdir(listing)) files += entry->d_name[0] == 'f';
      ::closedir(listing);
    }
  }
  EXPECT_EQ(files, static_cast<std::size_t>(kFiles));
  auto saved = ReadJobList();
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_GT(saved[0]->Scheduler().OldTime(), last_run_before + 0.5);
  EXPECT_FALSE(saved[0]->Started());
}

}  // namespace
}  // namespace bramble::testing
