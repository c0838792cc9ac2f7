#pragma once
// The events of a job's run (started, finished, stopped) with their messages.

#include <string>

namespace bramble {

// Raises `event_code` with the language text `text_number` filled with the work folder and the
// current date and time in the log formats. A language text that does not fit these arguments
// gives way to the built-in one.
void NotifyRunEvent(int event_code, int text_number, const std::string& start_folder);

}  // namespace bramble
