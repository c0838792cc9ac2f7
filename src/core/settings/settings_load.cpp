/*
 * Builds the Settings a program runs with. It starts from DefaultSettings, overwrites values from
 * the stored text, restores fallbacks for an empty don't-zip list and empty name templates, and
 * for the desktop normalises folders and the logging mode. Every value is then written to the
 * debug trace. A refused or unreadable file still loads: the error travels beside the defaults.
 */
#include <filesystem>

#include "core/logs/logger.h"
#include "core/settings/settings_file.h"
#include "core/settings/settings_store.h"
#include "core/settings/settings_values.h"
#include "platform/process/program_folder.h"

namespace bramble {
namespace {

constexpr std::string_view kServiceTrace = "InitAttributes() - ";
constexpr std::string_view kDesktopTrace = "TForm1.FormPlacementRestorePlacement - ";
constexpr std::string_view kPasswordMask = "********";

// StartLogger and ServiceBackend are read after the table, by their own names, for both programs.
void ReadValues(Settings& settings, const SettingsText& text,
                std::span<const SettingsValue> values) {
  for (const SettingsValue& value : values) {
    ReadSettingsValue(settings, value.field, text.Find(value.name));
  }
  ReadSettingsValue(settings, &Settings::StartLogger, text.Find(kStartLoggerName));
  ReadSettingsValue(settings, &Settings::ServiceBackend, text.Find(kServiceBackendName));
}

// Fallbacks run after reading, so an empty stored value is replaced rather than kept.
void ApplySharedFallbacks(Settings& settings, ProgramKind kind) {
  if (settings.DontZipExtentions.empty()) {
    settings.DontZipExtentions = kDefaultDontZipExtentions;
  }
  if (settings.FileNameFormatters.empty()) {
    settings.FileNameFormatters = DefaultFileNameFormatters(kind);
  }
}

// An empty path stays empty: a lone "/" would point the logs at the root folder.
void AddTrailingSlash(std::string& folder) {
  // Example: "/var/log/b" becomes "/var/log/b/", while "/var/log/b/" and "" stay as they are.
  if (!folder.empty() && !folder.ends_with('/')) folder += '/';
}

// The statistics writer expects its folder; failing here is not fatal, writing will report it.
void CreateFolder(const std::string& folder) {
  if (folder.empty()) return;
  std::error_code ignored;
  // Errors are swallowed, and a folder that already exists is not an error.
  std::filesystem::create_directories(folder, ignored);
}

bool IsFolder(const std::string& path) {
  std::error_code ignored;
  return !path.empty() && std::filesystem::is_directory(path, ignored);
}

void ApplyDesktopRules(Settings& settings) {
  // Any value other than 0 or 1, for example 5 or -1, becomes 2.
  if (settings.LoggingMode != 0 && settings.LoggingMode != 1) settings.LoggingMode = 2;
  AddTrailingSlash(settings.LogPath);
  AddTrailingSlash(settings.StatisticPath);
  CreateFolder(settings.StatisticPath);
  // An empty or non-folder ErrorLogPath falls back to ProgramFolder, which may itself be empty.
  if (!IsFolder(settings.ErrorLogPath)) settings.ErrorLogPath = settings.ProgramFolder;
}

// The value as the trace shows it: a list one entry per line, the password never in clear.
std::string TraceText(const Settings& settings, const SettingsValue& value) {
  // Each password shows as either empty or the fixed mask, so the trace tells only whether one is
  // set, never its text or length.
  if (value.name == "SMTPPassword") {
    return settings.SMTPPassword.empty() ? std::string() : std::string(kPasswordMask);
  }
  if (value.name == "ErrorReportSmtpPassword") {
    return settings.ErrorReportSmtpPassword.empty() ? std::string() : std::string(kPasswordMask);
  }
  std::string text = SettingsValueText(settings, value.field);
  // Only list values are trimmed, and only of one final "\r\n", so the trace line ends with the
  // last entry.
  if (std::holds_alternative<std::vector<std::string> Settings::*>(value.field) &&
      text.ends_with("\r\n")) {
    text.resize(text.size() - 2);
  }
  return text;
}

void TraceValues(const Settings& settings, std::span<const SettingsValue> values,
                 std::string_view prefix) {
  TLogger& log = TLogger::getInstance();
  for (const SettingsValue& value : values) {
    // The desktop program has always called the job-list file DataFile in its trace.
    const std::string_view name =
        prefix == kDesktopTrace && value.name == "KeepData" ? "DataFile" : value.name;
    // Each line reads "<prefix><name> =<value>", with no space after "=".
    log.debug(std::string(prefix) + std::string(name) + " =" + TraceText(settings, value));
  }
}

Settings LoadService(const SettingsText& text) {
  TLogger& log = TLogger::getInstance();
  log.debug(std::string(kServiceTrace) + "1");
  // StatisticPath is looked up before the defaults are made, because the service's default paths
  // derive from it. A missing value gives an empty program folder.
  const std::string* statistic_path = text.Find("StatisticPath");
  Settings settings = DefaultSettings(ProgramKind::kService,
                                      ServiceProgramFolder(statistic_path ? *statistic_path : ""));
  ReadValues(settings, text, ServiceValues());
  ApplySharedFallbacks(settings, ProgramKind::kService);
  TraceValues(settings, ServiceValues(), kServiceTrace);
  log.debug(std::string(kServiceTrace) + "2");
  log.debug(std::string(kServiceTrace) + "end");
  return settings;
}

Settings LoadDesktop(const SettingsText& text, const std::string& program_folder) {
  TLogger& log = TLogger::getInstance();
  log.debug(std::string(kDesktopTrace) + "start");
  Settings settings = DefaultSettings(ProgramKind::kDesktop, program_folder);
  ReadValues(settings, text, DesktopValues());
  ApplySharedFallbacks(settings, ProgramKind::kDesktop);
  // Desktop rules run after the fallbacks, on values already read from the file.
  ApplyDesktopRules(settings);
  TraceValues(settings, DesktopValues(), kDesktopTrace);
  log.debug(std::string(kDesktopTrace) + "end");
  return settings;
}

}  // namespace

SettingsLoad LoadSettings(ProgramKind kind, const SettingsLocation& location,
                          const std::string& program_folder) {
  StoredSettings stored = ReadStoredSettings(location);
  SettingsLoad load;
  load.error = std::move(stored.error);
  // Any kind other than kService takes the desktop loader.
  load.settings = kind == ProgramKind::kService ? LoadService(stored.text)
                                                : LoadDesktop(stored.text, program_folder);
  return load;
}

SettingsLoad LoadSettings(ProgramKind kind) {
  // Only the desktop program passes its executable folder; the service gets "" and derives its
  // folder from StatisticPath.
  return LoadSettings(kind, SettingsLocation::FromEnvironment(),
                      kind == ProgramKind::kDesktop ? ExecutableFolder() : std::string());
}

}  // namespace bramble
