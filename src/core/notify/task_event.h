#pragma once
// The events of the job list that tell of one job in a sentence of the language table.

#include <string>

namespace bramble {

inline constexpr int kTextTaskDisabled = 530;  // "The Task %s was disabled."
inline constexpr int kTextTaskEnabled = 531;   // "The Task %s was enabled."

// Raises 516 (now enabled) or 515 (now disabled) with its sentence naming the work folder. A
// language text that does not fit the folder gives way to the built-in one.
void NotifyTaskEnabledChanged(bool enabled, const std::string& start_folder);

}  // namespace bramble
