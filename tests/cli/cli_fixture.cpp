/*
 * Gives each test a private installation. The constructor writes a settings file naming a job list
 * in the temporary folder and exports that file and a runtime folder through the environment,
 * which the spawned program inherits; the destructor removes both variables. Run spawns the built
 * program with its standard input, output and error bound to files in that folder, waits for it,
 * then reads back its exit code and both outputs. The other helpers build, write and read job
 * lists with the core's own functions.
 */
#include "cli/cli_fixture.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>

extern char** environ;

namespace bramble::testing {

CliFixture::CliFixture()
    : settings_path(dir / "settings.conf"), job_list(dir / "KeepFile.dat"), runtime(dir / "run") {
  ::mkdir(runtime.c_str(), 0700);
  dir.WriteFile("settings.conf", "KeepData=" + job_list + "\n");
  ::chmod(settings_path.c_str(), 0600);
  ::setenv("BRAMBLE_SETTINGS", settings_path.c_str(), 1);
  ::setenv("BRAMBLE_RUNTIME_DIR", runtime.c_str(), 1);
}

CliFixture::~CliFixture() {
  ::unsetenv("BRAMBLE_SETTINGS");
  ::unsetenv("BRAMBLE_RUNTIME_DIR");
}

TDateTime At(int year, int month, int day, int hour, int minute, int second) {
  LocalDateTime local;
  local.year = year;
  local.month = month;
  local.day = day;
  local.hour = hour;
  local.minute = minute;
  local.second = second;
  return EncodeDateTime(local);
}

Lines SplitLines(const std::string& text) {
  Lines lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool HasLine(const std::string& text, const std::string& line) {
  const Lines lines = SplitLines(text);
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

CliResult CliFixture::Run(const std::vector<std::string>& args, const std::string& input) const {
  std::vector<std::string> words{BRAMBLECTL_PROGRAM_PATH};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // The argv pointers point into `words`, so `words` must outlive the spawn; data() yields the
  // writable char* that the argv array needs.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const std::string out = dir / "out.txt";
  const std::string err = dir / "err.txt";
  const std::string in = dir.WriteFile("in.txt", input);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = 0;
  CliResult result;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // On a failed spawn the test is marked failed, and the result keeps exit_code -1 with empty
  // output.
  if (spawned != 0) {
    ADD_FAILURE() << "cannot start " << argv[0];
    return result;
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A process killed by a signal is reported as shells report it, 128 plus the signal number;
  // SIGKILL (9), for example, gives 137.
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.out = dir.ReadFile("out.txt");
  result.err = dir.ReadFile("err.txt");
  return result;
}

std::unique_ptr<TKeepFileItem> CliFixture::Job(const std::string& work) {
  auto job = std::make_unique<TKeepFileItem>();
  job->SetStartFolder(work);
  job->SetDoIt(TKeepFileAction::afCopy);
  job->SetKeepDate(1);
  job->SetEnabled(false);
  return job;
}

void CliFixture::WriteJobs(const std::vector<const TKeepFileItem*>& jobs,
                           std::int32_t version) const {
  std::string error;
  ASSERT_TRUE(SaveJobListFile(job_list, jobs, &error, version)) << error;
}

JobListLoad CliFixture::ReadJobs() const {
  return LoadJobListFile(job_list);
}

std::string CliFixture::JobListBytes() const {
  return dir.ReadFile("KeepFile.dat");
}

}  // namespace bramble::testing
