/*
 * Sets up a temporary installation for the service tests and starts the service program in it. The
 * constructor makes the program folder and a private runtime folder and points the program at them
 * through environment variables. Launch passes these to each child through environ; the destructor
 * unsets them. Other helpers write the settings and job-list files, back-date work files, run the
 * program with its output in a file, and poll for results.
 */
#include "service/service_fixture.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "core/jobs/job_list_file.h"
#include "core/text/codec.h"
#include "core/time/date_time.h"
#include "platform/service/service_running_mark.h"
#include "core/program/program_names.h"

extern char** environ;

namespace bramble::testing {
namespace {

// The whole file as bytes; a file that cannot be opened gives an empty string.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

}  // namespace

// prog ends in "/", so job_list is prog + "KeepFile.dat" with no separator. Members are set in
// declaration order, so prog is ready before job_list uses it.
ServiceFixture::ServiceFixture()
    : prog(dir / "prog/"), runtime(dir / "run"), settings_path(dir / "settings.conf"), job_list(prog + "KeepFile.dat") {
  ::mkdir(prog.c_str(), 0755);
  ::mkdir(runtime.c_str(), 0700);
  ::setenv("BRAMBLE_SETTINGS", settings_path.c_str(), 1);
  ::setenv("BRAMBLE_RUNTIME_DIR", runtime.c_str(), 1);
}

ServiceFixture::~ServiceFixture() {
  ::unsetenv("BRAMBLE_SETTINGS");
  ::unsetenv("BRAMBLE_RUNTIME_DIR");
}

bool ServiceFixture::WaitUntilRunning() {
  return WaitFor([] { return ReadServiceMark(kServiceName).state == ServiceMark::State::kRunning; });
}

std::string ServiceFixture::ServiceProgram() {
  // The program built beside the tests, unless the environment names another one.
  const char* program = std::getenv("BRAMBLE_SERVICE_PROGRAM");
  // An empty variable counts as unset.
  return program && *program ? program : BRAMBLE_SERVICE_PROGRAM_PATH;
}

void ServiceFixture::WriteSettings(const std::vector<std::string>& extra) {
  // One log file per weekday: the service's own default (one file, no size) empties it at start.
  std::string text = "StatisticPath=" + prog + "Statistics/\nLogPath=" + prog +
                     "Logs/\nKeepData=" + job_list + "\nLoggingMode=2\n";
  // Each extra line is appended after the defaults, one per line.
  for (const std::string& line : extra) text += line + "\n";
  dir.WriteFile("settings.conf", text);
  ::chmod(settings_path.c_str(), 0600);
  ::mkdir((prog + "Statistics").c_str(), 0755);
}

std::unique_ptr<TKeepFileItem> ServiceFixture::MoveJob(const std::string& work,
                                                       const std::string& archive, int minutes,
                                                       double last_run_minutes_ago) const {
  auto job = std::make_unique<TKeepFileItem>();
  job->SetStartFolder(work);
  job->SetDestination(archive);
  job->SetDoIt(TKeepFileAction::afMove);
  job->SetFileDate(TFileTimeType::ftLastWriteTime);
  job->SetKeepDate(1);
  job->SetEnabled(true);
  job->Description = work;
  TScheduler& schedule = job->Scheduler();
  schedule.SetMode(TScheduler::kEveryMinutes);
  schedule.SetMinutes(static_cast<std::uint16_t>(minutes));
  schedule.SetHours(0);
  // Job times count in days, so minutes are divided by 1440: 1440 minutes ago is exactly one day
  // earlier.
  schedule.SetOldTime(EncodeDateTime(LocalNowFields()) - last_run_minutes_ago / (24.0 * 60.0));
  return job;
}

void ServiceFixture::WriteJobList(const std::vector<const TKeepFileItem*>& jobs) const {
  std::string error;
  // A failed ASSERT here only returns from this function, not from the test.
  ASSERT_TRUE(SaveJobListFile(job_list, jobs, &error)) << error;
}

std::vector<std::unique_ptr<TKeepFileItem>> ServiceFixture::ReadJobList() const {
  JobListLoad load = LoadJobListFile(job_list);
  std::vector<std::unique_ptr<TKeepFileItem>> jobs;
  // Only the items are kept; the rest of the load result is dropped.
  for (auto& job : load.jobs) jobs.push_back(std::move(job.item));
  return jobs;
}

std::string ServiceFixture::OldFile(const std::string& relative, int days_ago) const {
  const std::string path = dir.WriteFile(relative, "old content of " + relative);
  // The default of 10 days puts the stamp 864000 seconds back.
  const time_t stamp = ::time(nullptr) - static_cast<time_t>(days_ago) * 24 * 3600;
  const struct timespec times[2] = {{stamp, 0}, {stamp, 0}};
  ::utimensat(AT_FDCWD, path.c_str(), times, 0);
  return path;
}

pid_t ServiceFixture::Launch(const std::vector<std::string>& args, const std::string& output_name,
                             bool as_nobody) {
  const std::string program = ServiceProgram();
  std::vector<std::string> words{program};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // argv points into words, which stays alive in this frame until execve. Building both before the
  // fork keeps allocation out of the child.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const std::string output = dir / output_name;
  const pid_t pid = ::fork();
  if (pid == 0) {
    // Only calls that are safe after a fork until exec.
    ::setsid();  // no controlling terminal: a question is answered with No
    const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0666);
    const int in = ::open("/dev/null", O_RDONLY);
    // The exit codes tell which step failed in the child: 126 the files, 125 the change of user,
    // 127 the exec.
    if (out < 0 || in < 0) ::_exit(126);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(out, 2);
    // Supplementary groups and the group are dropped before the user, since after setuid the
    // process may no longer change them.
    if (as_nobody && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)) {
      ::_exit(125);
    }
    ::execve(program.c_str(), argv.data(), environ);
    ::_exit(127);
  }
  EXPECT_GT(pid, 0) << program;
  return pid;
}

// Blocks until the child ends. If waitpid fails, the status stays -1.
int ServiceFixture::RunTool(const std::vector<std::string>& args, bool as_nobody) {
  const pid_t pid = Launch(args, "tool.out", as_nobody);
  int status = -1;
  ::waitpid(pid, &status, 0);
  return status;
}

pid_t ServiceFixture::StartForeground(const std::vector<std::string>& args) {
  return Launch(args, "service.out", false);
}

int ServiceFixture::StopForeground(pid_t pid) {
  if (pid <= 0) return -1;  // never a signal to a whole process group or to everyone
  ::kill(pid, SIGTERM);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return status;
}

// The log files are UTF-16LE. Each is converted and appended in readdir order. With no Logs
// folder, the result is empty.
std::string ServiceFixture::JobLogs() const {
  std::string all;
  const std::string logs = prog + "Logs";
  DIR* folder = ::opendir(logs.c_str());
  if (!folder) return all;
  while (const dirent* entry = ::readdir(folder)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    all += text::Utf16LeToUtf8(ReadAll(logs + "/" + name), text::ByteOrderMark::kSkip);
  }
  ::closedir(folder);
  return all;
}

std::string ServiceFixture::ProgramOutput() const { return ReadAll(dir / "service.out"); }

// done is checked before the clock, so a condition already true returns at once. After that it is
// polled every 50 ms until the deadline.
bool ServiceFixture::WaitFor(const std::function<bool()>& done,
                             std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

// lstat, so a dangling link still counts as existing.
bool ServiceFixture::Exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace bramble::testing
