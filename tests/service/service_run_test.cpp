/*
 * Starts the service as a foreground process against one move job and checks its runs. A due job
 * moves old files and leaves young ones, and the next start resumes from the saved last-run time.
 * A pause signal holds new starts, and a stop during a long run keeps every file and saves the job
 * list. Shared locks held by another user delay neither start, run nor stop. Each test builds its
 * job with MoveJob, writes the job list, starts the service, waits on the file system or logs,
 * then stops it and reads the results back.
 */
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <dirent.h>

#include <chrono>
#include <optional>
#include <thread>
#include <vector>

#include "service/service_fixture.h"
#include "support/scratch_mount.h"

namespace bramble::testing {
namespace {

// Overlapping matches count too, since each search resumes one character after the last hit: in
// "aaa" the word "aa" counts 2.
std::size_t Occurrences(const std::string& text, const std::string& word) {
  std::size_t count = 0;
  for (auto at = text.find(word); at != text.npos; at = text.find(word, at + 1)) ++count;
  return count;
}

class ServiceRunTest : public ServiceFixture {
 protected:
  // Each test gets empty work and archive folders and default settings; a test may write its
  // settings again before it starts the service.
  ServiceRunTest() : work(dir / "work"), archive(dir / "archive") {
    ::mkdir(work.c_str(), 0755);
    ::mkdir(archive.c_str(), 0755);
    WriteSettings();
  }

  const std::string work;
  const std::string archive;
};

TEST_F(ServiceRunTest, RunsAJobThatIsDueAndContinuesFromItsLastRunAfterARestart) {
  // Adds a metrics file so that the wait below can see when the job is idle again.
  WriteSettings({"MetricsFile=" + dir / "bramble.prom"});
  OldFile("work/a.txt");
  OldFile("work/b.txt");
  // A freshly written file is too young for the job, so it must stay in work.
  dir.WriteFile("work/young.txt", "new");
  const auto job = MoveJob(work, archive, 60, 24 * 60);
  // The last-run time as written to the list, compared later with the one the service saves at its
  // stop.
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
  // Exactly two Moved records, one for each old file; young.txt is not moved.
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
  // The saved last-run time must have moved well past the one written above, showing that the stop
  // saved the time of this run.
  EXPECT_GT(last_run_after, last_run_before + 0.5);

  // The next start goes on from the moment written at the stop: nothing is due for an hour.
  OldFile("work/c.txt");
  // The second service runs for three seconds with a new old file waiting. c.txt must stay, and
  // the log must still hold a single "Thread Started.", so no run began.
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
  // The pause is sent only once the service is up, before the job falls due; the six seconds
  // paused cover that moment.
  ASSERT_TRUE(WaitUntilRunning()) << ProgramOutput();
  ::kill(service, SIGUSR1);
  std::this_thread::sleep_for(std::chrono::seconds(6));
  EXPECT_TRUE(Exists(work + "/a.txt")) << "a paused service started a job";

  ::kill(service, SIGUSR2);
  // SIGUSR2 lets the service continue, and the overdue job should then run and move the file.
  EXPECT_TRUE(WaitFor([&] { return Exists(archive + "/a.txt"); })) << ProgramOutput();
  StopForeground(service);
}

TEST_F(ServiceRunTest, StoppingEndsTheRunningJobLosesNoFileAndWritesTheJobList) {
  // Many files keep the run going when the stop arrives. Each moved file is logged, which tells
  // the wait below that the run has begun.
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
  // "Thread Stoped." in the log shows that the stop ended the run, rather than the run ending
  // first.
  EXPECT_NE(logs.find("Thread Stoped."), std::string::npos) << "the job had finished already";
  std::size_t files = 0;
  // Files are counted across both folders: each of the 20000 must be in one of them, whether it
  // was moved or not.
  for (const std::string& folder : {work, archive}) {
    if (DIR* listing = ::opendir(folder.c_str())) {
      while (const dirent* entry = ::readdir(listing)) files += entry->d_name[0] == 'f';
      ::closedir(listing);
    }
  }
  EXPECT_EQ(files, static_cast<std::size_t>(kFiles));
  auto saved = ReadJobList();
  ASSERT_EQ(saved.size(), 1u);
  // The stop saves the job's last-run time and marks the job not started, so the next start does
  // not take it as still running.
  EXPECT_GT(saved[0]->Scheduler().OldTime(), last_run_before + 0.5);
  EXPECT_FALSE(saved[0]->Started());
}

// Passed to the child running as nobody: the paths to lock, and the write end of a pipe on which
// the child reports whether every lock was taken.
struct HeldLocks {
  std::vector<std::string> paths;
  int ready;
};

// A user who may only read the statistics folder and the logs holds shared locks on them.
int HoldSharedLocks(void* context) {
  // Runs in the child and never returns; it ends only when the test kills it. Any failed open or
  // flock turns the answer to 'n', but the child still tries the remaining paths.
  const auto& held = *static_cast<const HeldLocks*>(context);
  char taken = 'y';
  for (const std::string& path : held.paths) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0 || ::flock(fd, LOCK_SH) != 0) taken = 'n';
  }
  (void)!::write(held.ready, &taken, 1);
  for (;;) ::pause();
}

// The exit status once the process has ended after SIGTERM, or nothing (and it is killed) when
// it did not end within `limit`.
std::optional<int> StoppedWithin(pid_t pid, std::chrono::seconds limit) {
  ::kill(pid, SIGTERM);
  // Polls every 20 ms with WNOHANG instead of blocking, so a stuck process can be killed at the
  // deadline without hanging the test.
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int status = 0;
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return std::nullopt;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return status;
}

TEST_F(ServiceRunTest, LocksAReaderHoldsNeitherStallTheStartNorTheRunNorTheStop) {
  // The lock holder must run as another user, which the fixture can do only as root.
  if (!CanRunAsNobody()) GTEST_SKIP() << "acting as another user needs root";
  OldFile("work/a.txt");
  WriteJobList({MoveJob(work, archive, 60, 24 * 60).get()});
  // A first run creates the statistics folder and the log files that the locks below are taken on.
  const pid_t first = StartForeground();
  ASSERT_TRUE(WaitFor([&] { return Exists(archive + "/a.txt"); })) << ProgramOutput();
  StopForeground(first);

  // Yesterday's weekday log is emptied at the next start; the statistics folder is locked by
  // every save.
  HeldLocks held{{prog + "Statistics"}, -1};
  if (DIR* folder = ::opendir((prog + "Logs").c_str())) {
    while (const dirent* entry = ::readdir(folder)) {
      if (entry->d_name[0] == '.') continue;
      const std::string log = prog + "Logs/" + entry->d_name;
      // Moving the times eight days back puts every log before the last week.
      const time_t stamp = ::time(nullptr) - 8 * 24 * 3600;
      const struct timespec times[2] = {{stamp, 0}, {stamp, 0}};
      ::utimensat(AT_FDCWD, log.c_str(), times, 0);
      held.paths.push_back(log);
    }
    ::closedir(folder);
  }
  // More than one path means the statistics folder plus at least one log.
  ASSERT_GT(held.paths.size(), 1u);
  // The nobody user must be able to pass through these folders to open the files inside them.
  for (const std::string& path : {dir.path(), prog, prog + "Logs"}) ::chmod(path.c_str(), 0755);
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  held.ready = ready[1];
  const pid_t holder = StartAsNobody(HoldSharedLocks, &held);
  char taken = 'n';
  // Blocks until the holder reports; 'y' means every shared lock is held before the service
  // starts.
  ASSERT_EQ(::read(ready[0], &taken, 1), 1);
  ASSERT_EQ(taken, 'y');

  OldFile("work/b.txt");
  WriteJobList({MoveJob(work, archive, 60, 24 * 60).get()});
  const pid_t service = StartForeground();
  // A longer wait than the default, for a start or run that a lock might slow.
  EXPECT_TRUE(WaitFor([&] { return Exists(archive + "/b.txt"); }, std::chrono::seconds(30)))
      << ProgramOutput();
  // SIGTERM must end the service within ten seconds; otherwise it is killed and the check fails.
  const std::optional<int> status = StoppedWithin(service, std::chrono::seconds(10));
  EXPECT_TRUE(status.has_value()) << "SIGTERM was not honoured";

  ::kill(holder, SIGKILL);
  WaitForChild(holder);
  ::close(ready[0]);
  ::close(ready[1]);
}

}  // namespace
}  // namespace bramble::testing
