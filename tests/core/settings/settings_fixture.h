#pragma once
// A settings file in a temporary folder, found through $BRAMBLE_SETTINGS as the programs find it,
// and a desktop program folder beside it. The clock stands still so that "now" defaults compare.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/settings/settings_store.h"
#include "platform/time/clock.h"
#include "support/temp_dir.h"

namespace bramble::testing {

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("BRAMBLE_SETTINGS", settings_path().c_str(), 1);
    SetLocal(clock_, LocalDateTime{.year = 2024, .month = 3, .day = 5, .hour = 14, .minute = 7});
    SetClock(&clock_);
  }
  void TearDown() override {
    SetClock(nullptr);
    ::unsetenv("BRAMBLE_SETTINGS");
  }

  std::string settings_path() const { return dir_ / "settings.conf"; }
  std::string program_folder() const { return dir_ / "prog/"; }
  void WriteSettings(std::string_view content) const { dir_.WriteFile("settings.conf", content); }
  std::string ReadSettings() const { return dir_.ReadFile("settings.conf"); }

  SettingsLoad Load(ProgramKind kind) const {
    return LoadSettings(kind, SettingsLocation::FromEnvironment(), program_folder());
  }
  Settings Defaults(ProgramKind kind) const { return DefaultSettings(kind, program_folder()); }

  TempDir dir_;
  ManualClock clock_;
};

}  // namespace bramble::testing
