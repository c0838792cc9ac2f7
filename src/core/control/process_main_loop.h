#pragma once
// The loop of the program's main thread, known process-wide so that job workers can hand it what
// must run there (log records, the end of a run). The program installs it at start.

#include "core/control/main_loop.h"

namespace bramble {

// Installs `loop` (not owned; it must outlive its use); nullptr removes it.
void SetMainLoop(MainLoop* loop);
MainLoop* GetMainLoop();

// Runs `task` on the main thread and returns when it has run; an exception it throws reaches the
// caller. Without an installed loop the task runs at once in the calling thread. False, without
// running the task, when the loop serves no more calls (the program is ending).
bool CallOnMainThread(const Task& task);

}  // namespace bramble
