#pragma once
// Playing a sound file without waiting for it: events chime while jobs go on.

#include <functional>
#include <string>

namespace bramble {

// Why a sound did not play; called on the thread that tried to play it.
using SoundFailure = std::function<void(const std::string& reason)>;

// Starts playing the .wav file at `path` and returns at once. Nothing plays when the file is
// missing or unreadable or the machine has no sound device; then `on_failure` hears why, and
// nothing is written to standard error. There is no fallback to a default system sound.
void PlaySoundFileAsync(const std::string& path, SoundFailure on_failure = {});

}  // namespace bramble
