/*
 * Supplies the values each program starts from before its settings file is read. The desktop
 * program gets paths under its executable folder and a fifth name template. The service gets only
 * a language file and the external archiver switched on. ServiceProgramFolder recovers the
 * service's folder from a stored statistics path.
 */
#include <string>

#include "core/settings/settings.h"
#include "core/time/date_time.h"

namespace bramble {
namespace {

std::string NowText() {
  const LocalDateTime now = LocalNowFields();
  return FormatLogDate(now) + " " + FormatLogTime(now).substr(0, 8);  // without milliseconds
}

}  // namespace

std::vector<std::string> DefaultFileNameFormatters(ProgramKind kind) {
  std::vector<std::string> formatters = {
      "<file.name>_<YY><MM><DD>.<file.ext>",
      "<YY><MM><DD>_<file.name.ext>",
      "<YY>-<MM>-<DD>/<file.name.ext>",
      "<YY>-<MM>-<DD>/<file.path><file.name.ext>",
  };
  if (kind == ProgramKind::kDesktop) {
    formatters.push_back("<work.folder><folder.1>/OLD/<file.path><file.name.ext><cut.folder.5>");
  }
  return formatters;
}

Settings DefaultSettings(ProgramKind kind, const std::string& program_folder) {
  Settings settings;
  settings.ProgramFolder = program_folder;
  settings.FileNameFormatters = DefaultFileNameFormatters(kind);
  // The service returns early, leaving KeepData, LogPath, StatisticPath and ErrorLogPath empty,
  // and its language file uses a different extension.
  if (kind == ProgramKind::kService) {
    settings.Language = program_folder + "Language/English.lgn";
    settings.LoggingMode = 0;
    settings.UseExternalArchivator = true;
    return settings;
  }
  settings.Language = program_folder + "Language/English.txt";
  settings.KeepData = program_folder + "KeepFile.dat";
  settings.LogPath = program_folder + "Logs/";
  settings.StatisticPath = program_folder + std::string(kStatisticsFolderName);
  settings.LoggingMode = 2;
  settings.UseExternalArchivator = false;
  settings.ErrorLogPath = program_folder;
  // Set to the moment the desktop defaults are built.
  settings.ErrorStartDateToCollectErrors = NowText();
  return settings;
}

std::string ServiceProgramFolder(std::string_view statistic_path) {
  // Example: "/opt/b/Statistics/" (18 characters) gives "/opt/b/", and a path of 11 characters or
  // fewer gives "". The tail is cut by length alone, without checking what it says.
  if (statistic_path.size() <= kStatisticsFolderName.size()) return {};
  return std::string(
      statistic_path.substr(0, statistic_path.size() - kStatisticsFolderName.size()));
}

}  // namespace bramble
