#pragma once
// The single entry for raising an event (a job's run starting, ending or being stopped, a disk
// alarm, a damaged log). Callable from any thread; it never blocks the caller.

#include <string>

namespace bramble {

void NotifyEvent(int event_code, const std::string& text);

}  // namespace bramble
