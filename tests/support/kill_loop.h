#pragma once
// Crash tests: a forked child does one operation over and over and is killed with SIGKILL at a
// random moment; the test then looks at what the disk holds and lets the next child carry on
// from there. The child tells its progress through a pipe (a number after each completed step),
// so the test knows what was written before the kill and may not be lost.

#include <chrono>
#include <cstdint>
#include <functional>
#include <random>
#include <string>

namespace bramble::testing {

// Kills per scenario: $BRAMBLE_CRASH_KILLS when set (scripts/crash raises it), else `usual`.
int CrashKills(int usual);

class KillLoop {
 public:
  // The child's step: does one operation and returns the number it reports when done (a count
  // of what is now safely written), or a negative number when the operation failed.
  using Step = std::function<std::int64_t()>;

  // Kills land up to `longest_delay` after the child has started. The seed is
  // $BRAMBLE_CRASH_SEED when set, else a fresh one; Describe() names it for failure messages.
  explicit KillLoop(std::chrono::microseconds longest_delay);

  // Forks a child that runs `step` until it is killed, kills it after a random delay and reaps
  // it. False when the child ended by itself (a step failed): `failure()` says how.
  bool KillOnce(const Step& step);

  // The number the child reported last before the latest kill; `before` when it reported none.
  std::int64_t LastReported(std::int64_t before) const;
  int kills() const { return kills_; }
  const std::string& failure() const { return failure_; }
  // "seed S, kill K, delay D us": the seed repeats the delays (not the timing of the child).
  std::string Describe() const;

 private:
  std::uint64_t seed_;
  std::mt19937_64 random_;
  std::chrono::microseconds longest_delay_;
  std::chrono::microseconds delay_{0};
  int kills_ = 0;
  bool reported_ = false;
  std::int64_t last_reported_ = 0;
  std::string failure_;
};

// The next run after the kills: runs `body` in a forked child to its end and gives its exit code,
// or -1 when it did not exit normally. The child is a new process with a clock set past the age
// at which a killed writer's temporary files count as left behind.
int NextRunInChild(const std::function<int()>& body);

}  // namespace bramble::testing
