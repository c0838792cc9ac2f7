#pragma once
// The settings file as this process may use it: read, and checked against the ownership rules
// that apply when running as root. Shared by loading and saving.

#include <string>

#include "core/settings/settings_store.h"
#include "core/settings/settings_text.h"

namespace bramble {

struct StoredSettings {
  SettingsText text;  // empty when the file is missing, unreadable or refused
  std::string error;  // why the file's values are not used; empty when missing or read
};

// A refusal or read failure is also written to the trace.
StoredSettings ReadStoredSettings(const SettingsLocation& location);

}  // namespace bramble
