/*
 * Handles the two file operations besides loading: reading StartLogger on its own, and the desktop
 * save. The save rebuilds the whole text from the current Settings while keeping lines it does not
 * own. Both go through ReadStoredSettings, so under root a refused file contributes nothing.
 */
#include "core/settings/settings_store.h"

#include <algorithm>

#include "core/logs/logger.h"
#include "core/settings/settings_file.h"
#include "core/settings/settings_values.h"
#include "platform/fs/atomic_file.h"

namespace bramble {
namespace {

constexpr mode_t kSettingsFileMode = 0600;  // the file holds the SMTP password

bool IsDesktopValue(std::string_view name) {
  const auto values = DesktopValues();
  return std::any_of(values.begin(), values.end(),
                     [&](const SettingsValue& value) { return value.name == name; });
}

}  // namespace

int ReadStartLogger(const SettingsLocation& location, std::string* error) {
  const StoredSettings stored = ReadStoredSettings(location);
  if (error) *error = stored.error;
  // A missing or refused file has empty text, so this gives 0.
  const std::string* text = stored.text.Find(kStartLoggerName);
  return text ? ParseSettingsInteger(*text).value_or(0) : 0;
}

bool SaveSettings(const Settings& settings, const SettingsLocation& location, std::string* error) {
  TLogger& log = TLogger::getInstance();
  log.debug("TForm1.FormPlacementSavePlacement - start");
  // Re-read now, so that a StartLogger set by hand and values of later versions survive.
  const StoredSettings old = ReadStoredSettings(location);
  SettingsText text;
  // If the old file was refused or unreadable, old.text is empty and not even StartLogger is
  // carried over.
  if (const std::string* start_logger = old.text.Find(kStartLoggerName)) {
    text.Set(kStartLoggerName, *start_logger);
  }
  for (const SettingsValue& value : DesktopValues()) {
    text.Set(value.name, SettingsValueText(settings, value.field));
  }
  // Names that are neither StartLogger nor desktop values are copied back unchanged. Desktop names
  // are skipped, so the value just set from `settings` wins over the old line.
  for (const auto& [name, value] : old.text.entries()) {
    if (name != kStartLoggerName && !IsDesktopValue(name)) text.Set(name, value);
  }
  // The rebuilt text replaces the file in one atomic write.
  const bool saved = WriteFileAtomically(location.path, text.Serialize(), kSettingsFileMode, error);
  log.debug("TForm1.FormPlacementSavePlacement - end");
  return saved;
}

}  // namespace bramble
