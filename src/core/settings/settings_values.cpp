/*
 * Lists, for each program, which Settings members are stored under which names, and converts each
 * member between its typed value and the stored text. Each table entry pairs a name with a pointer
 * to a member. SettingsValueText and ReadSettingsValue dispatch on which member-pointer type the
 * variant holds. Integers and switches are read through ParseSettingsInteger, and string lists go
 * through a CR LF join and a line split.
 */
#include "core/settings/settings_values.h"

#include <array>
#include <charconv>

namespace bramble {
namespace {

using S = Settings;

// The service's table, walked in this order. Its order differs from the desktop table, and it
// holds MetricsFile, which the desktop table lacks.
constexpr std::array kServiceValues = {
    SettingsValue{"Language", &S::Language},
    SettingsValue{"KeepData", &S::KeepData},
    SettingsValue{"LogPath", &S::LogPath},
    SettingsValue{"StatisticPath", &S::StatisticPath},
    SettingsValue{"ScanAttempts", &S::ScanAttempts},
    SettingsValue{"WaitAfterEachAttempt", &S::WaitAfterEachAttempt},
    SettingsValue{"LoggingMode", &S::LoggingMode},
    SettingsValue{"MaxLogSize", &S::MaxLogSize},
    SettingsValue{"TryAgainScan", &S::TryAgainScan},
    SettingsValue{"UseExternalArchivator", &S::UseExternalArchivator},
    SettingsValue{"ExternalArchivatorName", &S::ExternalArchivatorName},
    SettingsValue{"ExternalArchivatorFileName", &S::ExternalArchivatorFileName},
    SettingsValue{"ExternalArchivatorExtension", &S::ExternalArchivatorExtension},
    SettingsValue{"ExternalArchivatorAddCommand", &S::ExternalArchivatorAddCommand},
    SettingsValue{"ExternalArchivatorExtractCommand", &S::ExternalArchivatorExtractCommand},
    SettingsValue{"DontZipArchives", &S::DontZipArchives},
    SettingsValue{"DontZipExtentions", &S::DontZipExtentions},
    SettingsValue{"DontZipExtentionsValue", &S::DontZipExtentionsValue},
    SettingsValue{"StartByTurns", &S::StartByTurns},
    SettingsValue{"StartMaxAtOnce", &S::StartMaxAtOnce},
    SettingsValue{"SMTPServer", &S::SMTPServer},
    SettingsValue{"SMTPPort", &S::SMTPPort},
    SettingsValue{"SMTPNeedAuthentication", &S::SMTPNeedAuthentication},
    SettingsValue{"SMTPLogin", &S::SMTPLogin},
    SettingsValue{"SMTPPassword", &S::SMTPPassword},
    SettingsValue{"SMTPFromAddress", &S::SMTPFromAddress},
    SettingsValue{"NotifyBySound", &S::NotifyBySound},
    SettingsValue{"NotifyByEmail", &S::NotifyByEmail},
    SettingsValue{"CheckNewVersions", &S::CheckNewVersions},
    SettingsValue{"FileNameFormatters", &S::FileNameFormatters},
    SettingsValue{"MetricsFile", &S::MetricsFile},
};

// Here LogPath comes before KeepData, and window, error-report and log-conversion options appear
// that the service table does not list.
constexpr std::array kDesktopValues = {
    SettingsValue{"Language", &S::Language},
    SettingsValue{"LogPath", &S::LogPath},
    SettingsValue{"KeepData", &S::KeepData},
    SettingsValue{"StatisticPath", &S::StatisticPath},
    SettingsValue{"ScanAttempts", &S::ScanAttempts},
    SettingsValue{"WaitAfterEachAttempt", &S::WaitAfterEachAttempt},
    SettingsValue{"ShowLastKeepActions", &S::ShowLastKeepActions},
    SettingsValue{"LoggingMode", &S::LoggingMode},
    SettingsValue{"MaxLogSize", &S::MaxLogSize},
    SettingsValue{"ShowErrorSettingsTab", &S::ShowErrorSettingsTab},
    SettingsValue{"ErrorGenerateScreenshots", &S::ErrorGenerateScreenshots},
    SettingsValue{"ErrorGenerateScreenshotsType", &S::ErrorGenerateScreenshotsType},
    SettingsValue{"ErrorLogPath", &S::ErrorLogPath},
    SettingsValue{"ErrorDeleteLogFilesAfterSendingEmail", &S::ErrorDeleteLogFilesAfterSendingEmail},
    SettingsValue{"ErrorAttachScreenshotsToReportEmail", &S::ErrorAttachScreenshotsToReportEmail},
    SettingsValue{"ErrorStartDateToCollectErrors", &S::ErrorStartDateToCollectErrors},
    SettingsValue{"ErrorReportSmtpHost", &S::ErrorReportSmtpHost},
    SettingsValue{"ErrorReportSmtpPort", &S::ErrorReportSmtpPort},
    SettingsValue{"ErrorReportSmtpNeedAuthentication", &S::ErrorReportSmtpNeedAuthentication},
    SettingsValue{"ErrorReportSmtpUser", &S::ErrorReportSmtpUser},
    SettingsValue{"ErrorReportSmtpPassword", &S::ErrorReportSmtpPassword},
    SettingsValue{"ErrorReportRecipients", &S::ErrorReportRecipients},
    SettingsValue{"ErrorReportFrom", &S::ErrorReportFrom},
    SettingsValue{"StartServiceWhenClose", &S::StartServiceWhenClose},
    SettingsValue{"TryAgainScan", &S::TryAgainScan},
    SettingsValue{"UseExternalArchivator", &S::UseExternalArchivator},
    SettingsValue{"ExternalArchivatorName", &S::ExternalArchivatorName},
    SettingsValue{"ExternalArchivatorFileName", &S::ExternalArchivatorFileName},
    SettingsValue{"ExternalArchivatorExtension", &S::ExternalArchivatorExtension},
    SettingsValue{"ExternalArchivatorAddCommand", &S::ExternalArchivatorAddCommand},
    SettingsValue{"ExternalArchivatorExtractCommand", &S::ExternalArchivatorExtractCommand},
    SettingsValue{"DontZipArchives", &S::DontZipArchives},
    SettingsValue{"DontZipExtentions", &S::DontZipExtentions},
    SettingsValue{"ShowWarningRunService", &S::ShowWarningRunService},
    SettingsValue{"ChangeKeepFolderIcon", &S::ChangeKeepFolderIcon},
    SettingsValue{"DontZipExtentionsValue", &S::DontZipExtentionsValue},
    SettingsValue{"StartByTurns", &S::StartByTurns},
    SettingsValue{"StartMaxAtOnce", &S::StartMaxAtOnce},
    SettingsValue{"SMTPServer", &S::SMTPServer},
    SettingsValue{"SMTPPort", &S::SMTPPort},
    SettingsValue{"SMTPNeedAuthentication", &S::SMTPNeedAuthentication},
    SettingsValue{"SMTPLogin", &S::SMTPLogin},
    SettingsValue{"SMTPPassword", &S::SMTPPassword},
    SettingsValue{"SMTPFromAddress", &S::SMTPFromAddress},
    SettingsValue{"NotifyBySound", &S::NotifyBySound},
    SettingsValue{"NotifyByEmail", &S::NotifyByEmail},
    SettingsValue{"CheckNewVersions", &S::CheckNewVersions},
    SettingsValue{"ShowDetailedKeepList", &S::ShowDetailedKeepList},
    SettingsValue{"ShowLogsFindPanel", &S::ShowLogsFindPanel},
    SettingsValue{"ShowHighlightAllPanel", &S::ShowHighlightAllPanel},
    SettingsValue{"FileNameFormatters", &S::FileNameFormatters},
    SettingsValue{"DontShowMessageConvertOldLogsToNewFormat",
                  &S::DontShowMessageConvertOldLogsToNewFormat},
    SettingsValue{"IsConvertedOldLogsToNewFormat", &S::IsConvertedOldLogsToNewFormat},
    SettingsValue{"UpdateCheckAddress", &S::UpdateCheckAddress},
};

// The same blank rule as the settings text uses: only spaces and tabs are trimmed.
std::string_view TrimBlanks(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Merges several lambdas into one visitor, so std::visit calls the lambda whose parameter matches
// the member-pointer type held by the field.
template <class... Visitors>
struct Overloaded : Visitors... {
  using Visitors::operator()...;
};
// Clang 14 does not deduce an aggregate's template arguments by itself.
template <class... Visitors>
Overloaded(Visitors...) -> Overloaded<Visitors...>;

}  // namespace

std::span<const SettingsValue> ServiceValues() {
  return kServiceValues;
}
std::span<const SettingsValue> DesktopValues() {
  return kDesktopValues;
}

std::optional<int> ParseSettingsInteger(std::string_view text) {
  text = TrimBlanks(text);
  // One leading plus is stripped because from_chars does not accept it. A second plus, as in
  // "++5", is then rejected by the next check. Empty text, such as blanks only or just "+", gives
  // nullopt.
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty() || text.front() == '+') return std::nullopt;
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Trailing junk such as "12abc" leaves end short of the text's end and is rejected. A number
  // beyond the int range gives result_out_of_range, also nullopt, so the caller keeps its default.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Every entry, the last included, gets CR LF: {"a","b"} becomes "a\r\nb\r\n", and an empty list
// becomes empty text.
std::string JoinSettingsLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\r\n";
  return text;
}

// Undoes the join: "a\r\nb\r\n" splits into {"a","b"}, because the final break leaves no text to
// start another line. {"a",""} joined as "a\r\n\r\n" comes back as {"a",""}. A bare LF also ends a
// line, so an entry that contains an LF comes back as two entries.
std::vector<std::string> SplitSettingsLines(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.emplace_back(line);
  }
  return lines;
}

// Strings come back as they are, integers in decimal, switches as "1" or "0", and lists joined by
// JoinSettingsLines.
std::string SettingsValueText(const Settings& settings, const SettingsField& field) {
  return std::visit(
      Overloaded{
          [&](std::string S::*member) { return settings.*member; },
          [&](int S::*member) { return std::to_string(settings.*member); },
          [&](bool S::*member) { return std::string(settings.*member ? "1" : "0"); },
          [&](std::vector<std::string> S::*member) { return JoinSettingsLines(settings.*member); },
      },
      field);
}

void ReadSettingsValue(Settings& settings, const SettingsField& field, const std::string* stored) {
  // A null pointer means the name is not stored, so the field is left untouched.
  if (!stored) return;
  std::visit(Overloaded{
                 [&](std::string S::*member) { settings.*member = *stored; },
                 [&](int S::*member) {
                   // Text that is not a decimal int leaves the field's current value in place.
                   if (const auto number = ParseSettingsInteger(*stored))
                     settings.*member = *number;
                 },
                 [&](bool S::*member) {
                   if (const auto number = ParseSettingsInteger(*stored)) {
                     // Only exactly 1 turns the switch on; "0", "2" or "-1" all turn it off, while
                     // a non-number such as "true" keeps the current value.
                     settings.*member = *number == 1;
                   }
                 },
                 [&](std::vector<std::string> S::*member) {
                   // The list is replaced as a whole; empty stored text gives an empty list.
                   settings.*member = SplitSettingsLines(*stored);
                 },
             },
             field);
}

}  // namespace bramble
