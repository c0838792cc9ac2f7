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

// The first line of `line` only; a UTF-8 byte order mark and blanks around it are ignored.
// Nothing when it does not start with a number ("2", "2.15"), or when the number is followed by
// anything but a blank ("2.15b", "2.").
std::optional<RemoteVersion> ParseVersionLine(std::string_view line);

// Newer: a greater number, or the same number as the running one without a suffix. Numbers are
// decimal fractions, not dotted parts: "2.2" is 2.20 and so newer than 2.14, "2.140" equals 2.14.
bool IsNewerThanRunning(const RemoteVersion& remote);

struct UpdateCheckResult {
  enum class Outcome {
    kSkipped,  // no address is set: no check is made
    kFailed,   // the file could not be fetched or read
    kNotNewer,
    kNewer,
  };
  Outcome outcome = Outcome::kSkipped;
  RemoteVersion version;  // when fetched and read
  std::string error;      // for the trace, when failed
};

// Fetches the version line (http or https only, at most 3 redirects, 15 s in all, at most 4 KB,
// user agent "brambleui", the proxy of the environment), keeps what came as "lastversion.txt" in
// `program_folder` (skipped when that is empty or cannot be written) and compares it. Blocks:
// call it off the GUI thread.
UpdateCheckResult CheckForUpdate(const std::string& address, const std::string& program_folder);

}  // namespace bramble
