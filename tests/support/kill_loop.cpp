/*
 * Helpers for crash tests that kill a forked child at a random moment. KillLoop forks a child that
 * runs a step over and over and writes each step's result to a pipe. The parent sleeps a random
 * delay, kills the child with SIGKILL and keeps the last number reported, so the test can check
 * the state against how far the child got. Environment variables can fix the seed and the number
 * of kills, and Describe gives what is needed to repeat a failure. NextRunInChild runs code in a
 * child with the clock set forward.
 */
#include "support/kill_loop.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <thread>

#include "platform/fs/stale_temp_files.h"
#include "platform/time/clock.h"

namespace bramble::testing {
namespace {

// A non-empty BRAMBLE_CRASH_SEED fixes the sequence of delays; otherwise two 32-bit draws make a
// 64-bit seed.
std::uint64_t ChooseSeed() {
  if (const char* text = std::getenv("BRAMBLE_CRASH_SEED"); text && *text)
    return std::strtoull(text, nullptr, 10);
  std::random_device entropy;
  return (static_cast<std::uint64_t>(entropy()) << 32) | entropy();
}

// Succeeds only when all 8 bytes go out in one write; a pipe write this small is not split, so the
// reader always gets whole numbers.
bool WriteNumber(int fd, std::int64_t number) {
  for (;;) {
    const ssize_t written = ::write(fd, &number, sizeof number);
    if (written == static_cast<ssize_t>(sizeof number)) return true;
    if (written < 0 && errno == EINTR) continue;
    return false;
  }
}

}  // namespace

// A positive BRAMBLE_CRASH_KILLS overrides the caller's count; zero, negative or non-numeric text
// keeps `usual`.
int CrashKills(int usual) {
  if (const char* text = std::getenv("BRAMBLE_CRASH_KILLS"); text && *text) {
    const int kills = std::atoi(text);
    if (kills > 0) return kills;
  }
  return usual;
}

KillLoop::KillLoop(std::chrono::microseconds longest_delay)
    : seed_(ChooseSeed()), random_(seed_), longest_delay_(longest_delay) {}

bool KillLoop::KillOnce(const Step& step) {
  int progress[2];
  if (::pipe2(progress, O_CLOEXEC) != 0) {
    failure_ = "no pipe";
    return false;
  }
  // The delay is drawn uniformly from 0 to longest_delay microseconds, both ends included.
  std::uniform_int_distribution<std::int64_t> spread(0, longest_delay_.count());
  delay_ = std::chrono::microseconds(spread(random_));
  ++kills_;
  const pid_t child = ::fork();
  if (child < 0) {
    failure_ = "cannot fork";
    ::close(progress[0]);
    ::close(progress[1]);
    return false;
  }
  if (child == 0) {
    ::close(progress[0]);
    // -1 only marks the start; the exit codes 1 to 3 tell the parent how a child ended by itself.
    if (!WriteNumber(progress[1], -1)) ::_exit(3);  // started
    for (;;) {
      const std::int64_t done = step();
      if (done < 0) ::_exit(1);
      if (!WriteNumber(progress[1], done)) ::_exit(2);
    }
  }
  ::close(progress[1]);
  std::int64_t number = 0;
  // The delay counts from the child's first step, not from the fork.
  const bool started = ::read(progress[0], &number, sizeof number) == sizeof number;
  // A child that never reported its start is killed at once.
  if (started) std::this_thread::sleep_for(delay_);
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  reported_ = false;
  // Drains what the child wrote before the kill. The start marker has already been read, so only
  // step results remain.
  while (::read(progress[0], &number, sizeof number) == sizeof number) {
    reported_ = true;
    last_reported_ = number;
  }
  ::close(progress[0]);
  // Only death by SIGKILL counts as a good round; a child that exited, or died any other way, is a
  // failure.
  if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) return true;
  failure_ = "the child ended by itself (status " + std::to_string(status) + ") at " + Describe();
  return false;
}

std::int64_t KillLoop::LastReported(std::int64_t before) const {
  return reported_ ? last_reported_ : before;
}

std::string KillLoop::Describe() const {
  return "seed " + std::to_string(seed_) + " (BRAMBLE_CRASH_SEED), kill " + std::to_string(kills_) +
         ", delay " + std::to_string(delay_.count()) + " us";
}

int NextRunInChild(const std::function<int()>& body) {
  const pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) {
    // The clock is set past kStaleTempAge, so temporary files left by the killed run are old
    // enough to count as stale in this run.
    static ManualClock later(std::chrono::system_clock::now() + kStaleTempAge +
                             std::chrono::minutes(1));
    SetClock(&later);
    ForgetClearedFoldersForTesting();
    ::_exit(body());
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

}  // namespace bramble::testing
