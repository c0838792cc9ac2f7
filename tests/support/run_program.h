#pragma once
// Runs another program the way a user would, for tests that let the desktop's own tools judge
// what the system left on disk.

#include <optional>
#include <string>
#include <vector>

namespace bramble::testing {

// Runs `argv` (found on PATH) with `input` on its standard input and returns what it wrote to its
// standard output; nothing when it could not be run.
std::optional<std::string> RunProgram(const std::vector<std::string>& argv,
                                      const std::string& input = "");

}  // namespace bramble::testing
