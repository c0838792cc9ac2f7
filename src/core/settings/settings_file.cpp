/*
 * Reads the settings file together with its ownership facts and decides whether its text may be
 * used. A missing file yields empty text and no error. A read failure, or for root an untrusted
 * owner or mode, yields an error string, empty text and a log line. Callers then take defaults for
 * every value.
 */
#include "core/settings/settings_file.h"

#include <cstdlib>

#include "core/logs/logger.h"
#include "platform/fs/file_owner.h"

namespace bramble {
namespace {

// Root must not act on values that another user could have written.
std::string TrustProblem(const SettingsLocation& location, const FileOwnership& ownership) {
  // Readers other than root skip every check.
  if (location.effective_uid != 0) return {};
  const bool trusted =
      !ownership.writable_by_group_or_others && ownership.owner == location.effective_uid;
  // A non-empty decided_by is checked first, so its message wins over the mode and owner messages
  // whenever the file is untrusted.
  if (!trusted && !ownership.decided_by.empty()) {
    return "Settings file " + location.path + " refused: another user could put a file in its " +
           "place through " + ownership.decided_by + "; defaults used";
  }
  if (ownership.writable_by_group_or_others) {
    return "Settings file " + location.path +
           " refused: it is writable by group or others; defaults used";
  }
  if (ownership.owner != location.effective_uid) {
    return "Settings file " + location.path + " refused: it is owned by user " +
           std::to_string(ownership.owner) + ", not by root; defaults used";
  }
  return {};
}

}  // namespace

SettingsLocation SettingsLocation::FromEnvironment() {
  const char* from_environment = std::getenv("BRAMBLE_SETTINGS");
  SettingsLocation location;
  // An empty BRAMBLE_SETTINGS counts as unset.
  location.path =
      from_environment && *from_environment ? from_environment : BRAMBLE_DEFAULT_SETTINGS_PATH;
  location.effective_uid = EffectiveUserId();
  return location;
}

StoredSettings ReadStoredSettings(const SettingsLocation& location) {
  StoredSettings stored;
  std::string content;
  FileOwnership ownership;
  std::string reason;
  switch (ReadFileWithOwnership(location.path, content, ownership, &reason)) {
    case FileReadStatus::kMissing:
      return stored;
    case FileReadStatus::kFailed:
      stored.error = "Settings file cannot be read: " + reason + "; defaults used";
      break;
    case FileReadStatus::kRead:
      stored.error = TrustProblem(location, ownership);
      // Content is parsed only after the trust check passes, so a refused file's text never
      // reaches the settings.
      if (stored.error.empty()) stored.text = SettingsText::Parse(content);
      break;
  }
  if (!stored.error.empty()) TLogger::getInstance().error(stored.error);
  return stored;
}

}  // namespace bramble
