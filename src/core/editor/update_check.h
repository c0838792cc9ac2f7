#pragma once
// The update check: a one-line version file fetched from the address of the setting
// UpdateCheckAddress, compared with the running version.

#include <optional>
#include <string>
#include <string_view>

namespace bramble {

// The running version as the version file compares it.
inline constexpr std::string_view kEditorVersionNumber = "2.14";
inline constexpr std::string_view kEditorVersionSuffix = "beta 2";

// "ver. 2.14 beta 2": the tool bar's version label.
std::string VersionLabelText();

// A version line: a number with "." as decimal separator, optionally a space and a suffix.
struct RemoteVersion {
  std::string number;
  std::string suffix;
  // "2.15" or "2.14 beta 3", as the messages show it.
  std::string Text() const;
};

// Nothing when the line does not start with a number.
std::optional<RemoteVersion> ParseVersionLine(std::string_view line);

// Newer: a greater number, or the same number as the running one without a suffix.
bool IsNewerThanRunning(const RemoteVersion& remote);

struct UpdateCheckResult {
  enum class Outcome {
    kSkipped,   // no address is set: no check is made
    kFailed,    // the file could not be fetched or read
    kNotNewer,
    kNewer,
  };
  Outcome outcome = Outcome::kSkipped;
  RemoteVersion version;  // when fetched and read
  std::string error;      // for the trace, when failed
};

// Fetches the version line (http or https only, a few redirects, a short timeout, a small size
// cap), keeps it as "lastversion.txt" in `program_folder` (skipped when that cannot be written)
// and compares it. Blocks: call it off the GUI thread.
UpdateCheckResult CheckForUpdate(const std::string& address, const std::string& program_folder);

}  // namespace bramble
