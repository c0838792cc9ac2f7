#pragma once
// What a main loop does with an exception that escaped a posted call or a timer tick: nobody is
// there to catch it, so it goes to the trace and the loop goes on.

#include <exception>

namespace bramble {

// Traces `error` as "<loop>.<where> - <what>".
void TraceEscapedException(const char* loop, const char* where, std::exception_ptr error);

}  // namespace bramble
