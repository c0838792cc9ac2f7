/*
 * Runs a program with one pipe feeding its standard input and another collecting its standard
 * output, then reaps it and returns the output only on a normal exit.
 */
#include "support/run_program.h"

#include <sys/wait.h>
#include <unistd.h>

namespace bramble::testing {

std::optional<std::string> RunProgram(const std::vector<std::string>& argv,
                                      const std::string& input) {
  int to_child[2];
  int from_child[2];
  if (argv.empty() || ::pipe(to_child) != 0) return std::nullopt;
  if (::pipe(from_child) != 0) {
    ::close(to_child[0]);
    ::close(to_child[1]);
    return std::nullopt;
  }
  const pid_t child = ::fork();
  // In the child, an exec failure exits with 127, which the parent reads as could-not-run.
  if (child == 0) {
    ::dup2(to_child[0], STDIN_FILENO);
    ::dup2(from_child[1], STDOUT_FILENO);
    ::close(to_child[1]);
    ::close(from_child[0]);
    std::vector<char*> args;
    for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  ::close(to_child[0]);
  ::close(from_child[1]);
  // All input is written and the write end closed before reading, so the program sees end of file
  // on its standard input.
  const bool written =
      ::write(to_child[1], input.data(), input.size()) == static_cast<ssize_t>(input.size());
  ::close(to_child[1]);
  std::string output;
  char buffer[4096];
  for (ssize_t got; (got = ::read(from_child[0], buffer, sizeof buffer)) > 0;)
    output.append(buffer, static_cast<std::size_t>(got));
  ::close(from_child[0]);
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child) return std::nullopt;
  // A nonzero exit still returns the output; only a signal, a short write or code 127 gives
  // nothing.
  if (!written || !WIFEXITED(status) || WEXITSTATUS(status) == 127) return std::nullopt;
  return output;
}

}  // namespace bramble::testing
