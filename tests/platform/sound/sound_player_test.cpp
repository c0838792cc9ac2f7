#include "platform/sound/sound_player.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace bramble {
namespace {

// There is no sound device here; what counts is that playing neither waits nor fails, whatever the
// file, and that the program ends cleanly with a sound still queued.
TEST(SoundPlayer, PlayingNeverFailsTheCaller) {
  const char* source = std::getenv("BRAMBLE_SOURCE_DIR");
  const std::string chimes = std::string(source ? source : ".") + "/data/CHIMES.WAV";
  PlaySoundFileAsync(chimes);
  PlaySoundFileAsync("/nonexistent/sound.wav");
  PlaySoundFileAsync("");
  PlaySoundFileAsync(chimes);
  SUCCEED();
}

}  // namespace
}  // namespace bramble
