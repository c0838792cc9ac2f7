#pragma once
// The settings in force in this process, as the program installed them after reading its
// settings file. Job workers take a copy when a run starts, so a change made meanwhile (the
// desktop program's settings page) applies from the next run on and no run sees half of one.

#include <memory>

#include "core/settings/settings.h"

namespace bramble {

// Installs `settings` for every run that starts from now on.
void InstallRuntimeSettings(const Settings& settings);

// The installed settings, or the defaults (Settings{}) when nothing was installed. Safe from any
// thread.
std::shared_ptr<const Settings> RuntimeSettings();

}  // namespace bramble
