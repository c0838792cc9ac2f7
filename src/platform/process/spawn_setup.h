#pragma once
// The file actions and attributes of one posix_spawn call, released with the object.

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

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
};

}  // namespace bramble
