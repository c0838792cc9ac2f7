#pragma once
// The hostile user of the racing tests: a process of its own, running as the unprivileged user
// that owns the work folder and the destination, changing them as fast as it can while a job of
// root acts on them. It only ever does what that user may do, and never destroys a file itself:
// every rename refuses to replace, and it removes nothing but the links it planted.

#include <sys/types.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace bramble::testing {

struct RacerPlan {
  std::string work;      // the job's work folder
  std::string dest;      // its destination; empty when the action has none
  std::string stash;     // the user's own folder outside the tree
  std::string canary;    // root's folder the planted links point into; it mirrors the tree
  std::vector<std::string> folders;  // the tree's folders, relative to work ("" is work itself)
  std::vector<std::string> dest_folders;  // the destination's top folders the racer may flip
  std::vector<std::string> files;  // tracked files, relative to work, by id
  int control_fd = -1;  // the test's commands (RacerCommand); its end ends the racer
  int report_fd = -1;   // the racer's answers
  std::array<int, 2> parent_ends{-1, -1};  // the test's ends of those pipes, closed by the racer
};

// One racer serves the rounds of a test: the test sends kBeginRound and the round's number (the
// racer answers kRacing once it has begun), starts the run, and sends kEndRound when the run has
// ended; the racer then stops at once and answers with its RacerCounts, so that the tree is
// still while the test checks it and makes the next one.
enum RacerCommand : char { kBeginRound = 'b', kEndRound = 'e' };
inline constexpr char kRacing = 'r';

// What the racer managed to do in one round, as counts of changes that took effect.
enum RacerMove : int {
  kFolderToLink,
  kLinkToFolder,
  kDestFolderToLink,
  kDestLinkToFolder,
  kFileOut,
  kFileIn,
  kFileToLink,
  kLinkToFile,
  kFileSwapped,
  kTrapPlanted,
  kHotSwaps,  // bursts of swaps of a file the run had just opened
  kRacerMoveCount
};
using RacerCounts = std::array<std::uint64_t, kRacerMoveCount>;

// The body of the racer process (for StartAsNobody): `plan` is a RacerPlan. Gives 0 once the
// control pipe ends, 1 when the test could not be answered.
int RunRacer(void* plan);

// The racer as the test sees it: started as the unprivileged user, told when a round begins and
// ends, and ended (and waited for) when it goes.
class RacerProcess {
 public:
  explicit RacerProcess(RacerPlan plan);
  ~RacerProcess();
  RacerProcess(const RacerProcess&) = delete;
  RacerProcess& operator=(const RacerProcess&) = delete;

  // False when the racer did not start or does not answer.
  bool BeginRound(std::uint32_t round);
  bool EndRound(RacerCounts& counts);
  // Ends the racer; its exit code (0: it answered every command).
  int End();

 private:
  RacerPlan plan_;
  int control_ = -1;
  int report_ = -1;
  pid_t pid_ = -1;
};

// The whole of `size` bytes through a pipe; false when it ended or failed first.
bool ReadAll(int fd, void* data, std::size_t size);
bool WriteAll(int fd, const void* data, std::size_t size);

}  // namespace bramble::testing
