// bramblectl run with its standard output in a pipe: a reader that lags behind, a stop while it
// lags, and a reader that goes away. Standard output carries every record of the job log.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <thread>

#include "cli/cli_fixture.h"
#include "core/logs/log_file_names.h"
#include "core/text/codec.h"
#include "support/file_checks.h"

// The program's environment, passed on by posix_spawn so bramblectl runs with the test's
// variables.
extern char** environ;

namespace bramble::testing {
namespace {

// Each file gives one record, so 6000 records are far more than a pipe holds.
constexpr int kFiles = 6000;  // their records fill a pipe many times over

// Returns the third TAB-separated field, taken as the action. A line with fewer than three TABs
// gives an empty string. For example, "a\tb\tReport\tc" gives "Report".
std::string ActionOf(const std::string& line) {
  const std::size_t first = line.find('\t');
  const std::size_t second = line.find('\t', first + 1);
  const std::size_t third = line.find('\t', second + 1);
  if (third == std::string::npos) return {};
  return line.substr(second + 1, third - second - 1);
}

// Counts only lines whose action field equals action exactly. The comparison adds 1 or 0.
long CountAction(const Lines& lines, const std::string& action) {
  long count = 0;
  for (const std::string& line : lines) count += ActionOf(line) == action;
  return count;
}

class CliRunOutputTest : public CliFixture {
 protected:
  CliRunOutputTest() : work(dir / "work") {
    // The job list, logs and statistics all live in the scratch folder.
    dir.WriteFile("settings.conf", "KeepData=" + job_list + "\nLogPath=" + (dir / "logs/") +
                                       "\nStatisticPath=" + (dir / "stats/") +
                                       "\nLoggingMode=0\nMaxLogSize=0\n");
    ::chmod(settings_path.c_str(), 0600);
    ::mkdir(work.c_str(), 0755);
    // 60 days is 5,184,000 seconds, twice the job's 30-day limit, so the job handles every file.
    const std::time_t then = std::time(nullptr) - 60 * 24 * 60 * 60;
    for (int i = 0; i < kFiles; ++i) {
      BackDate(dir.WriteFile("work/f" + std::to_string(i), "x"), then, then);
    }
  }

  // A single job over work that handles files whose last write time is more than 30 days old. The
  // test chooses the action.
  void WriteJob(TKeepFileAction action) const {
    auto job = Job(work);
    job->SetDoIt(action);
    job->SetKeepDate(30);
    job->SetFileDate(TFileTimeType::ftLastWriteTime);
    WriteJobs({job.get()});
  }

  // Starts `bramblectl run 1` with its standard output in a pipe whose reading end is `out`.
  pid_t StartRun(int& out) const {
    // If the pipe cannot be made, -1 is returned and out is left unchanged.
    int pipe_ends[2];
    if (::pipe(pipe_ends) != 0) return -1;
    const std::string err = dir / "err.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard input comes from /dev/null and standard output goes to the pipe. The child's copy
    // of the reading end is closed, so once the test closes its own end no reader is left.
    // Standard error goes to err.txt, which the assertions print.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipe_ends[0]);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::string program = BRAMBLECTL_PROGRAM_PATH;
    std::string run = "run";
    std::string one = "1";
    char* argv[] = {program.data(), run.data(), one.data(), nullptr};
    pid_t pid = -1;
    // posix_spawn returns an error number rather than setting pid, so a failure gives -1 and the
    // tests' ASSERT_GT stops them.
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe_ends[1]);
    // The test's writing end was closed just above, so the child holds the only one and reading
    // hits end of file when the child exits.
    out = pipe_ends[0];
    return pid;
  }

  // Reads until read returns 0 at end of file or -1 on error; either one ends the loop.
  static std::string ReadToEnd(int fd) {
    std::string text;
    char buffer[4096];
    for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, got);
    return text;
  }

  static int ExitCode(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A normal exit gives its status. A signal gives 128 plus its number, so a run killed by
    // SIGINT would give 130 rather than the 1 the tests expect.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  // The records of the job log, as lines.
  Lines JobLog() const {
    // The job log's name is derived from the work folder. Its UTF-16LE text is converted to UTF-8
    // with the byte order mark skipped.
    const std::string name = FolderToFileName(work) + std::string(kLogFileExtension);
    std::string text =
        text::Utf16LeToUtf8(dir.ReadFile("logs/" + name), text::ByteOrderMark::kSkip);
    Lines lines;
    // Splits on CRLF. Text left after the last CRLF becomes a final line, and text ending in CRLF
    // gives no empty last line.
    for (std::size_t start = 0; start < text.size();) {
      const std::size_t end = text.find("\r\n", start);
      lines.push_back(text.substr(start, end - start));
      if (end == std::string::npos) break;
      start = end + 2;
    }
    return lines;
  }

  // The log ends with the stop, the total and the end; the files handled before are counted.
  static void ExpectStoppedEnding(const Lines& log, const std::string& handled,
                                  const std::string& total) {
    ASSERT_GE(log.size(), 4u);
    EXPECT_EQ(ActionOf(log[log.size() - 3]), "Thread Stoped.");
    EXPECT_EQ(ActionOf(log[log.size() - 2]), total);
    EXPECT_EQ(ActionOf(log.back()), "Thread Finished.");
    // Exactly four lines are not records of handled files: the three ending lines checked here and
    // one more.
    EXPECT_EQ(CountAction(log, handled) + 4, static_cast<long>(log.size()));
    // Fewer than kFiles handled records show the stop came before the job ran out of files.
    EXPECT_LT(CountAction(log, handled), kFiles) << "the run went on to the end";
  }

  const std::string work;
};

TEST_F(CliRunOutputTest, AnInterruptWhileTheReaderLagsStillPrintsEveryRecord) {
  WriteJob(TKeepFileAction::afReport);
  int out = -1;
  const pid_t pid = StartRun(out);
  ASSERT_GT(pid, 0);
  // Nothing is read for a while: the pipe fills and the program waits to write.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  ::kill(pid, SIGINT);
  // The pause lets the interrupt reach the program while it still waits on the full pipe, since
  // reading first would free room for it to go on.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const std::string printed = ReadToEnd(out);
  ::close(out);
  // Exit code 1 marks the stopped run.
  EXPECT_EQ(ExitCode(pid), 1) << dir.ReadFile("err.txt");

  const Lines log = JobLog();
  const Lines lines = SplitLines(printed);
  // Every record written to the job log, including the stop and the total, must also have reached
  // standard output in the same order.
  EXPECT_EQ(lines.size(), log.size());
  EXPECT_TRUE(lines == log) << "standard output and the job log differ";
  ExpectStoppedEnding(log, "Report", "Report Total");
}

// Deleting is chosen so the records can be checked against the files that remain.
TEST_F(CliRunOutputTest, AReaderThatGoesAwayStopsTheRun) {
  WriteJob(TKeepFileAction::afDelete);
  int out = -1;
  const pid_t pid = StartRun(out);
  ASSERT_GT(pid, 0);
  char first[64];
  // One successful read shows the run has started printing before the reader goes away.
  ASSERT_GT(::read(out, first, sizeof first), 0);
  ::close(out);
  EXPECT_EQ(ExitCode(pid), 1) << dir.ReadFile("err.txt");
  EXPECT_NE(dir.ReadFile("err.txt").find("stopped"), std::string::npos);

  const Lines log = JobLog();
  ExpectStoppedEnding(log, "Deleted", "Delete Total");
  // The number of files left matches kFiles minus the Deleted records, so each record stands for
  // exactly one removed file.
  EXPECT_EQ(static_cast<long>(ListNames(work).size()), kFiles - CountAction(log, "Deleted"));
}

}  // namespace
}  // namespace bramble::testing
