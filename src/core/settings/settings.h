#pragma once
// The program-wide settings of both programs and their defaults.

#include <string>
#include <string_view>
#include <vector>

namespace bramble {

enum class ProgramKind { kDesktop, kService };

inline constexpr std::string_view kDefaultDontZipExtentions =
    "7z,ACE,ARJ,AVI,BZ2,CAB,GZ,HA,JAR,JPG,LZH,MP3,MPEG,MPG,RAR,TAR,ZIP";
inline constexpr std::string_view kDefaultDontZipExtentionsValue = "+++++++++++++++++";
inline constexpr std::string_view kDefaultSmtpServer = "smtp.example.invalid";
inline constexpr std::string_view kDefaultSmtpFromAddress = "bramble@example.invalid";
// The tail of the default statistics folder; the service finds its program folder by cutting it.
inline constexpr std::string_view kStatisticsFolderName = "Statistics/";

struct Settings {
  // Not stored: the desktop program's executable folder, or what the service derives from
  // StatisticPath. Always empty or ending in "/" in the desktop program.
  std::string ProgramFolder;

  // Read by both programs.
  std::string Language;
  std::string KeepData;
  std::string LogPath;
  std::string StatisticPath;
  int ScanAttempts = 2;
  int WaitAfterEachAttempt = 20;
  int LoggingMode = 0;
  int MaxLogSize = 0;
  bool TryAgainScan = true;
  bool UseExternalArchivator = false;
  std::string ExternalArchivatorName;
  std::string ExternalArchivatorFileName;
  std::string ExternalArchivatorExtension;
  std::string ExternalArchivatorAddCommand;
  std::string ExternalArchivatorExtractCommand;
  bool DontZipArchives = true;
  std::string DontZipExtentions{kDefaultDontZipExtentions};
  std::string DontZipExtentionsValue{kDefaultDontZipExtentionsValue};
  bool StartByTurns = true;
  int StartMaxAtOnce = 2;
  std::string SMTPServer{kDefaultSmtpServer};
  int SMTPPort = 25;
  bool SMTPNeedAuthentication = false;
  std::string SMTPLogin;
  std::string SMTPPassword;
  std::string SMTPFromAddress{kDefaultSmtpFromAddress};
  bool NotifyBySound = false;
  bool NotifyByEmail = false;
  bool CheckNewVersions = true;
  std::vector<std::string> FileNameFormatters;
  // The service's metrics file in the Prometheus text format; empty: none is written.
  std::string MetricsFile;
  // Set by hand only; no program writes them.
  int StartLogger = 0;
  // "systemd" or "standalone" forces how the service is installed and controlled; empty: systemd
  // where it runs.
  std::string ServiceBackend;

  // Read and written by the desktop program only.
  int ShowLastKeepActions = 3;
  bool StartServiceWhenClose = true;
  bool ShowWarningRunService = true;
  bool ChangeKeepFolderIcon = false;
  bool ShowErrorSettingsTab = false;
  bool ErrorGenerateScreenshots = true;
  // 0 = the active window, 1 = the whole desktop; any other number keeps the window's choice,
  // which is why this switch stays a number.
  int ErrorGenerateScreenshotsType = 0;
  std::string ErrorLogPath;
  bool ErrorDeleteLogFilesAfterSendingEmail = true;
  bool ErrorAttachScreenshotsToReportEmail = true;
  // "DD.MM.YYYY HH:MM:SS" local time: one fixed form, so the file means the same in every locale.
  std::string ErrorStartDateToCollectErrors;
  // The support account error reports go to. Empty until someone sets it: no report leaves the
  // machine before that.
  std::string ErrorReportSmtpHost;
  int ErrorReportSmtpPort = 25;
  bool ErrorReportSmtpNeedAuthentication = true;
  std::string ErrorReportSmtpUser;
  std::string ErrorReportSmtpPassword;
  std::string ErrorReportRecipients;
  std::string ErrorReportFrom;
  bool ShowDetailedKeepList = true;
  bool ShowLogsFindPanel = true;
  bool ShowHighlightAllPanel = true;
  bool DontShowMessageConvertOldLogsToNewFormat = false;
  bool IsConvertedOldLogsToNewFormat = false;
  // Where the update check fetches the one-line version file (http or https); empty: no check.
  std::string UpdateCheckAddress;

  friend bool operator==(const Settings&, const Settings&) = default;
};

// The destination name templates offered when none are stored: five in the desktop program, the
// first four in the service.
std::vector<std::string> DefaultFileNameFormatters(ProgramKind kind);

// Every value as it is when nothing is stored, the default paths inside `program_folder`: the
// desktop program's executable folder, or for the service the folder it derives from
// StatisticPath (empty when nothing is stored).
Settings DefaultSettings(ProgramKind kind, const std::string& program_folder);

// The service's program folder: StatisticPath without its last 11 characters (the length of
// "Statistics/"), empty when it is not longer than that. Right only when StatisticPath is the
// desktop program's default statistics folder.
std::string ServiceProgramFolder(std::string_view statistic_path);

}  // namespace bramble
