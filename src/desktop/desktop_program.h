#pragma once
// The desktop program's entry: the trace switch, the application, the single-instance rule, then
// the main window until it closes.

namespace bramble {

// The exit code of the process.
int RunDesktop(int argc, char** argv);

}  // namespace bramble
