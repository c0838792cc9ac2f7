#pragma once
// Playing a sound file without waiting for it: events chime while jobs go on.

#include <string>

namespace bramble {

// Starts playing the .wav file at `path` and returns at once. Nothing plays, and nothing is
// reported, when the file is missing or unreadable or the machine has no sound device; there is no
// fallback to a default system sound.
void PlaySoundFileAsync(const std::string& path);

}  // namespace bramble
