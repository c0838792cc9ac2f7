/*
 * Runs a child with posix_spawn from an argv vector and waits for it. RunProcess makes two
 * close-on-exec pipes, has SpawnSetup send the child's standard output and error into them, spawns
 * the child and closes its own write ends. RunningChild then loops: PollStreams drains whatever
 * output has arrived, and waitpid checks without blocking whether the child has ended. A stop
 * request sends SIGTERM to the child's process group, then SIGKILL after a grace period.
 */
#include "platform/process/process_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <optional>

#include "platform/process/spawn_setup.h"

extern char** environ;

namespace bramble {
namespace {

// Each pass of the wait loop blocks in poll at most this long, which bounds how often
// stop_requested is asked.
constexpr int kPollMilliseconds = 500;
// How long a stopped child gets to end on SIGTERM before it is killed.
constexpr auto kTermGrace = std::chrono::seconds(3);

class Pipe {
 public:
  // On failure both ends are -1, so valid() is false and the destructor closes nothing.
  Pipe() {
    if (::pipe2(fds_.data(), O_CLOEXEC) != 0) fds_ = {-1, -1};
  }
  ~Pipe() {
    CloseRead();
    CloseWrite();
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;

  bool valid() const { return fds_[0] >= 0; }
  int read_end() const { return fds_[0]; }
  int write_end() const { return fds_[1]; }
  void CloseRead() { Close(fds_[0]); }
  void CloseWrite() { Close(fds_[1]); }

 private:
  static void Close(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
  std::array<int, 2> fds_{};
};

// The file actions and attributes of the child: output to the pipes, input from /dev/null, its
// own process group (so a stop reaches what it starts), default signal handling.
struct SpawnSetup : SpawnSetupBase {
  int Prepare(const Pipe& output, const Pipe& errors, const FolderHandle* folder) {
    // The actions run in the child in this order: standard input from /dev/null, then the pipes'
    // write ends copied onto 1 and 2. The copies lose close-on-exec, while the original pipe
    // descriptors still close on exec.
    int error = ::posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (error == 0) error = ::posix_spawn_file_actions_adddup2(&actions, output.write_end(), 1);
    if (error == 0) error = ::posix_spawn_file_actions_adddup2(&actions, errors.write_end(), 2);
    if (error == 0 && folder != nullptr)
      error = ::posix_spawn_file_actions_addfchdir_np(&actions, folder->fd());
    if (error == 0) error = ResetSignals();
    // Group 0 makes the child lead a process group whose id is its own pid, which kill(-pid) in
    // Wait relies on; the flags below make the mask, default and group settings take effect.
    if (error == 0) error = ::posix_spawnattr_setpgroup(&attributes, 0);
    if (error == 0)
      error = ::posix_spawnattr_setflags(
          &attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
    return error;
  }
};

int ExitCodeOf(int status) {
  // A child ended by a signal has no exit status, so -1 stands for it.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Reads whatever is waiting, keeping up to `keep` bytes in `kept`; false at the end of the stream.
bool Drain(int fd, std::size_t& total, std::string* kept, std::size_t keep) {
  char buffer[8192];
  for (;;) {
    // The read end is non-blocking, so reading repeats until nothing is waiting. Keeping stops at
    // keep bytes, but total counts everything: with keep 16, a 100-byte read keeps 16 and adds
    // 100.
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got > 0) {
      total += static_cast<std::size_t>(got);
      if (kept && kept->size() < keep)
        kept->append(buffer, std::min(static_cast<std::size_t>(got), keep - kept->size()));
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    // EAGAIN means the stream is open but empty for now (true); end of stream or any other error
    // gives false, and the caller then closes that read end.
    return got < 0 && errno == EAGAIN;
  }
}

class RunningChild {
 public:
  RunningChild(pid_t pid, Pipe& output, Pipe& errors) : pid_(pid), streams_{&output, &errors} {
    // Non-blocking read ends let Drain empty a pipe without stalling once it runs dry.
    for (Pipe* stream : streams_) ::fcntl(stream->read_end(), F_SETFL, O_NONBLOCK);
  }

  ProcessOutcome Wait(const std::function<bool()>& stop_requested, std::size_t keep_output) {
    ProcessOutcome outcome;
    outcome.started = true;
    std::optional<std::chrono::steady_clock::time_point> terminated_at;
    for (;;) {
      PollStreams(outcome, keep_output);
      int status = 0;
      // WNOHANG keeps the loop draining output and checking for a stop while the child runs; any
      // waitpid error other than EINTR also ends the wait, with exit code -1.
      const pid_t done = ::waitpid(pid_, &status, WNOHANG);
      if (done == pid_ || (done < 0 && errno != EINTR)) {
        // What a grandchild may still write is not waited for.
        outcome.exit_code = done == pid_ ? ExitCodeOf(status) : -1;
        // Counted as stopped whenever SIGTERM was sent, even if the child then exited on its own.
        outcome.stopped = terminated_at.has_value();
        return outcome;
      }
      // The negative pid signals the child's whole process group. SIGTERM goes once; after
      // kTermGrace, SIGKILL is sent again on every pass until waitpid sees the end.
      if (!terminated_at && stop_requested && stop_requested()) {
        ::kill(-pid_, SIGTERM);
        terminated_at = std::chrono::steady_clock::now();
      } else if (terminated_at && std::chrono::steady_clock::now() - *terminated_at > kTermGrace) {
        ::kill(-pid_, SIGKILL);
      }
    }
  }

 private:
  // Waits up to the poll interval for output, or only for the child when both streams ended.
  void PollStreams(ProcessOutcome& outcome, std::size_t keep_output) {
    std::array<pollfd, 2> fds{};
    nfds_t count = 0;
    for (Pipe* stream : streams_) {
      if (stream->read_end() >= 0) fds[count++] = {stream->read_end(), POLLIN, 0};
    }
    // With both streams at their end there is nothing to poll; the 50 ms sleep (500 * 1000 / 10
    // microseconds) keeps the loop from spinning while the child still runs.
    if (count == 0) {
      ::usleep(kPollMilliseconds * 1000 / 10);
      return;
    }
    // On a timeout or a poll error nothing is read, and the caller's loop comes straight back.
    if (::poll(fds.data(), count, kPollMilliseconds) <= 0) return;
    for (nfds_t i = 0; i < count; ++i) {
      if (fds[i].revents == 0) continue;
      for (Pipe* stream : streams_) {
        if (stream->read_end() != fds[i].fd) continue;
        // Only standard output is kept; standard error is still read and counted so that its pipe
        // never fills.
        std::string* kept = stream == streams_[0] ? &outcome.output : nullptr;
        if (!Drain(fds[i].fd, outcome.output_bytes, kept, keep_output)) stream->CloseRead();
      }
    }
  }

  pid_t pid_;
  std::array<Pipe*, 2> streams_;
};

}  // namespace

ProcessOutcome RunProcess(const ProcessRequest& request) {
  ProcessOutcome outcome;
  Pipe output;
  Pipe errors;
  if (!output.valid() || !errors.valid()) {
    // A failed pipe2 leaves errno set and the Pipe holding no descriptors.
    outcome.start_error = errno;
    return outcome;
  }
  SpawnSetup setup;
  if (const int error = setup.Prepare(output, errors, request.working_folder); error != 0) {
    outcome.start_error = error;
    return outcome;
  }
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(request.executable.c_str()));
  for (const std::string& argument : request.arguments)
    argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  // environ passes this process's environment on unchanged.
  const int error = ::posix_spawn(&pid, request.executable.c_str(), &setup.actions,
                                  &setup.attributes, argv.data(), environ);
  // The parent's write ends must close before waiting: while any copy stays open, the read ends
  // never reach end of stream.
  output.CloseWrite();
  errors.CloseWrite();
  if (error != 0) {
    outcome.start_error = error;
    return outcome;
  }
  // RunningChild points at the two pipes, which live until this call returns.
  return RunningChild(pid, output, errors).Wait(request.stop_requested, request.keep_output);
}

std::string ChildEntryPath(const FolderHandle& folder, const std::string& name) {
  // With pid 4242 and folder descriptor 7 this gives "/proc/4242/fd/7/" followed by the name,
  // which resolves through the open descriptor rather than the folder's original path.
  return "/proc/" + std::to_string(::getpid()) + "/fd/" + std::to_string(folder.fd()) + "/" + name;
}

}  // namespace bramble
