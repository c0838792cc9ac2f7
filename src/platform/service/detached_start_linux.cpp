/*
 * Starts a program as a background process cut off from its starter, and later reaps it.
 * StartDetached has DetachedSetup fill the spawn file actions and attributes, builds the child's
 * environment by laying the caller's variables over this process's own, and spawns the executable
 * with its path as the only argument. Failures come back as an empty result with errno holding the
 * code. CollectExitLater then waits for the returned pid on a detached thread, so the ended child
 * does not stay behind as a zombie.
 */
#include "platform/service/detached_start.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <thread>

#include "platform/process/spawn_setup.h"

extern char** environ;

namespace bramble {
namespace {

bool SetsVariable(const char* entry,
                  const std::vector<std::pair<std::string, std::string>>& environment) {
  for (const auto& [variable, value] : environment) {
    // The '=' test keeps a variable "PATH" from matching an entry such as "PATHEXT=x" that only
    // begins with the same letters.
    if (std::strncmp(entry, variable.c_str(), variable.size()) == 0 &&
        entry[variable.size()] == '=')
      return true;
  }
  return false;
}

std::vector<std::string> MergedEnvironment(
    const std::vector<std::pair<std::string, std::string>>& environment) {
  std::vector<std::string> merged;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    // An inherited entry the caller sets again is dropped and the caller's value is appended
    // after, so each variable appears once. Example: environ holds "LANG=C" and the caller passes
    // LANG=en_US.UTF-8; only "LANG=en_US.UTF-8" is kept, at the end.
    if (!SetsVariable(*entry, environment)) merged.emplace_back(*entry);
  }
  for (const auto& [variable, value] : environment) merged.push_back(variable + "=" + value);
  return merged;
}

struct DetachedSetup : SpawnSetupBase {
  int Prepare(int output_fd) {
    // stdin reads /dev/null and stdout and stderr both go to output_fd. Each step runs only while
    // all earlier ones returned 0, so Prepare returns the error code of the first call that
    // failed.
    int error = ::posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (error == 0) error = ::posix_spawn_file_actions_adddup2(&actions, output_fd, 1);
    if (error == 0) error = ::posix_spawn_file_actions_adddup2(&actions, output_fd, 2);
    // The desktop program may hold descriptors without close-on-exec; the service gets none.
    if (error == 0) error = ::posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    // Holding no folder busy, as a service manager's services do.
    if (error == 0) error = ::posix_spawn_file_actions_addchdir_np(&actions, "/");
    if (error == 0) error = ResetSignals();
    // A session of its own: the terminal or desktop session of the starter ending does not reach
    // it.
    if (error == 0)
      error = ::posix_spawnattr_setflags(
          &attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    return error;
  }
};

}  // namespace

std::optional<pid_t> StartDetached(
    const std::string& executable,
    const std::vector<std::pair<std::string, std::string>>& environment, int output_fd) {
  DetachedSetup setup;
  if (const int error = setup.Prepare(output_fd); error != 0) {
    // The posix_spawn functions return their error number instead of setting errno, so it is
    // copied there for the caller.
    errno = error;
    return std::nullopt;
  }
  std::vector<std::string> variables = MergedEnvironment(environment);
  std::vector<char*> envp;
  // These pointers stay valid because `variables` is not changed after this point and lives until
  // posix_spawn has returned.
  for (std::string& variable : variables) envp.push_back(variable.data());
  envp.push_back(nullptr);
  std::string program = executable;
  // argv needs a non-const char*, hence the copy in `program`.
  char* argv[] = {program.data(), nullptr};
  pid_t pid = 0;
  const int error =
      ::posix_spawn(&pid, executable.c_str(), &setup.actions, &setup.attributes, argv, envp.data());
  if (error != 0) {
    errno = error;
    return std::nullopt;
  }
  return pid;
}

void CollectExitLater(pid_t pid) {
  try {
    std::thread([pid] {
      int status = 0;
      // Only an interruption by a signal is retried; any other failure ends the thread, and the
      // exit status is not used.
      while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  } catch (const std::system_error&) {
    // Without a thread the exit stays uncollected until this program ends; nothing worse.
  }
}

}  // namespace bramble
