#pragma once
// The file actions and attributes of one posix_spawn call, released with the object.

#include <signal.h>
#include <spawn.h>

namespace bramble {

class SpawnSetupBase {
 public:
  SpawnSetupBase() {
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawnattr_init(&attributes);
  }
  ~SpawnSetupBase() {
    ::posix_spawn_file_actions_destroy(&actions);
    ::posix_spawnattr_destroy(&attributes);
  }
  SpawnSetupBase(const SpawnSetupBase&) = delete;
  SpawnSetupBase& operator=(const SpawnSetupBase&) = delete;

  // The child starts with no signal blocked and every signal at its default action, whatever
  // the starter had set; 0 or the error of the step that failed.
  int ResetSignals() {
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    int error = ::posix_spawnattr_setsigmask(&attributes, &none);
    if (error == 0) error = ::posix_spawnattr_setsigdefault(&attributes, &all);
    return error;
  }

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
};

}  // namespace bramble
