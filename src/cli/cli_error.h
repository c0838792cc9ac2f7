#pragma once
// How a command gives up: one line for stderr and the exit code. Commands throw it, the dispatch
// reports it, so no command prints an error of its own.

#include <stdexcept>
#include <string>

namespace bramble {

inline constexpr int kExitOk = 0;
// mask: no match; format: a bad path.
inline constexpr int kExitNo = 1;
// A bad command line, a bad value, a file that cannot be read or written.
inline constexpr int kExitUsage = 2;
// The service runs and would write its own job list over the change.
inline constexpr int kExitServiceRuns = 3;
// run: the job's folder is being cleaned by another run (the service, the desktop program or
// another bramblectl); nothing was done.
inline constexpr int kExitRunsElsewhere = 4;

class CliError : public std::runtime_error {
 public:
  explicit CliError(const std::string& line, int code = kExitUsage)
      : std::runtime_error(line), code_(code) {}
  int code() const { return code_; }

 private:
  int code_;
};

}  // namespace bramble
