#include "core/editor/update_check.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>

#include "core/notify/smtp_client.h"
#include "platform/fs/atomic_file.h"

namespace bramble {
namespace {

constexpr long kTimeoutSeconds = 15;
constexpr long kMaxRedirects = 3;
// The file holds one short line; anything much longer is not a version file.
constexpr std::size_t kMaxFileBytes = 4096;
constexpr char kUserAgent[] = "brambleui";
constexpr char kLastVersionFileName[] = "lastversion.txt";

bool IsDigit(char c) {
  return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

std::string_view TrimBlanks(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// Version numbers are decimal fractions: "2.2" is 2.20 and so greater than "2.14". Compared as
// text, digit by digit, so that no length of number overflows or rounds.
int CompareDecimals(std::string_view a, std::string_view b) {
  const auto split = [](std::string_view number) {
    const auto dot = number.find('.');
    std::string_view whole = number.substr(0, dot);
    std::string_view fraction = dot == std::string_view::npos ? "" : number.substr(dot + 1);
    whole.remove_prefix(std::min(whole.find_first_not_of('0'), whole.size()));
    fraction = fraction.substr(0, fraction.find_last_not_of('0') + 1);
    return std::pair{whole, fraction};
  };
  const auto [a_whole, a_fraction] = split(a);
  const auto [b_whole, b_fraction] = split(b);
  if (a_whole.size() != b_whole.size()) return a_whole.size() < b_whole.size() ? -1 : 1;
  if (const int c = a_whole.compare(b_whole); c != 0) return c < 0 ? -1 : 1;
  // Trailing zeros are gone, so plain text order is the order of the fractions.
  if (const int c = a_fraction.compare(b_fraction); c != 0) return c < 0 ? -1 : 1;
  return 0;
}

struct Fetch {
  std::string body;
  bool too_big = false;

  static std::size_t Write(char* data, std::size_t size, std::size_t count, void* self) {
    auto* fetch = static_cast<Fetch*>(self);
    const std::size_t n = size * count;
    if (fetch->body.size() + n > kMaxFileBytes) {
      fetch->too_big = true;
      return 0;  // ends the transfer
    }
    fetch->body.append(data, n);
    return n;
  }
};

// The fetched text, or an error for the trace.
bool Download(const std::string& address, std::string& body, std::string& error) {
  InitSmtpLibrary();  // the transfer library's one-time set-up, shared with the mail
  CURL* handle = curl_easy_init();
  if (!handle) {
    error = "the transfer library could not be set up";
    return false;
  }
  Fetch fetch;
  char error_buffer[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(handle, CURLOPT_URL, address.c_str());
  // Only the web: an address of the settings file must not read local files or other services.
  curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(handle, CURLOPT_MAXREDIRS, kMaxRedirects);
  curl_easy_setopt(handle, CURLOPT_TIMEOUT, kTimeoutSeconds);
  curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxFileBytes));
  curl_easy_setopt(handle, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(handle, CURLOPT_USERAGENT, kUserAgent);
  curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, error_buffer);
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, Fetch::Write);
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, &fetch);
  const CURLcode code = curl_easy_perform(handle);
  curl_easy_cleanup(handle);
  if (code == CURLE_OK) {
    body = std::move(fetch.body);
    return true;
  }
  if (fetch.too_big || code == CURLE_FILESIZE_EXCEEDED) {
    error = "the version file is larger than " + std::to_string(kMaxFileBytes) + " bytes";
  } else {
    error = error_buffer[0] ? std::string(error_buffer) : std::string(curl_easy_strerror(code));
  }
  return false;
}

// A copy for the user to look at; the check does not depend on it.
void KeepLastVersionFile(const std::string& program_folder, const std::string& text) {
  if (program_folder.empty()) return;  // never into whatever the working folder is
  const std::string folder = program_folder.back() == '/' ? program_folder : program_folder + "/";
  WriteFileAtomically(folder + std::string(kLastVersionFileName), text, 0644);
}

}  // namespace

std::string VersionLabelText() {
  return "ver. " + std::string(kEditorVersionNumber) + " " + std::string(kEditorVersionSuffix);
}

std::string RemoteVersion::Text() const {
  return suffix.empty() ? number : number + " " + suffix;
}

std::optional<RemoteVersion> ParseVersionLine(std::string_view line) {
  line = line.substr(0, line.find('\n'));
  if (line.starts_with("\xEF\xBB\xBF")) line.remove_prefix(3);
  line = TrimBlanks(line);
  std::size_t end = 0;
  while (end < line.size() && IsDigit(line[end])) ++end;
  if (end == 0) return std::nullopt;
  if (end < line.size() && line[end] == '.') {
    const std::size_t fraction = end + 1;
    end = fraction;
    while (end < line.size() && IsDigit(line[end])) ++end;
    if (end == fraction) return std::nullopt;  // "2." or "2.x"
  }
  if (end < line.size() && line[end] != ' ' && line[end] != '\t') return std::nullopt;
  return RemoteVersion{std::string(line.substr(0, end)), std::string(TrimBlanks(line.substr(end)))};
}

bool IsNewerThanRunning(const RemoteVersion& remote) {
  const int order = CompareDecimals(remote.number, kEditorVersionNumber);
  return order > 0 || (order == 0 && remote.suffix.empty());
}

UpdateCheckResult CheckForUpdate(const std::string& address, const std::string& program_folder) {
  UpdateCheckResult result;
  if (address.empty()) return result;
  result.outcome = UpdateCheckResult::Outcome::kFailed;
  std::string text;
  if (!Download(address, text, result.error)) return result;
  KeepLastVersionFile(program_folder, text);
  const auto version = ParseVersionLine(text);
  if (!version) {
    result.error = "the version file does not start with a version number";
    return result;
  }
  result.version = *version;
  result.outcome = IsNewerThanRunning(*version) ? UpdateCheckResult::Outcome::kNewer
                                                : UpdateCheckResult::Outcome::kNotNewer;
  return result;
}

}  // namespace bramble
