#pragma once
// bramblectl as a whole: the global options, the settings, the wiring every program shares, and
// the dispatch to one command.

#include <istream>
#include <ostream>
#include <string>
#include <vector>

namespace bramble {

// Runs the command line `args` (without the program name); the exit code.
int RunBrambleCtl(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                  std::istream& in);

}  // namespace bramble
