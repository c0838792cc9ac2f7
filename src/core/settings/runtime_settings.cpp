/*
 * Keeps the process-wide settings as a shared pointer to an immutable Settings, guarded by one
 * mutex. Installing swaps in a fresh copy, so a reader still holding the old pointer keeps a
 * whole, unchanged snapshot.
 */
#include "core/settings/runtime_settings.h"

#include <mutex>

namespace bramble {
namespace {

std::mutex& SettingsMutex() {
  static std::mutex mutex;
  return mutex;
}

std::shared_ptr<const Settings>& Installed() {
  static std::shared_ptr<const Settings> settings = std::make_shared<const Settings>();
  return settings;
}

}  // namespace

void InstallRuntimeSettings(const Settings& settings) {
  // The copy is made before locking, so the lock covers only the pointer swap.
  auto copy = std::make_shared<const Settings>(settings);
  std::lock_guard lock(SettingsMutex());
  Installed() = std::move(copy);
}

std::shared_ptr<const Settings> RuntimeSettings() {
  std::lock_guard lock(SettingsMutex());
  return Installed();
}

}  // namespace bramble
