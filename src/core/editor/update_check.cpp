#include "core/editor/update_check.h"

namespace bramble {

// The first form: no fetch yet; the version texts only.
std::string VersionLabelText() {
  return "ver. " + std::string(kEditorVersionNumber) + " " + std::string(kEditorVersionSuffix);
}

std::string RemoteVersion::Text() const { return suffix.empty() ? number : number + " " + suffix; }

std::optional<RemoteVersion> ParseVersionLine(std::string_view) { return std::nullopt; }

bool IsNewerThanRunning(const RemoteVersion&) { return false; }

UpdateCheckResult CheckForUpdate(const std::string& address, const std::string&) {
  UpdateCheckResult result;
  if (!address.empty()) result.outcome = UpdateCheckResult::Outcome::kFailed;
  return result;
}

}  // namespace bramble
