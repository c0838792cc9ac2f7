/*
 * Tests reading and writing the settings file for the desktop and service programs, using
 * SettingsTest's temporary file and fixed clock. It checks the defaults of each program when the
 * file is missing, empty or unreadable as settings. A table of one-line files pins the per-value
 * parse and fallback rules. A full round trip, the keeping of unknown lines and StartLogger,
 * ReadStartLogger on its own, and the derivation of the service's program folder from
 * StatisticPath follow.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <filesystem>
#include <functional>

#include "core/settings/settings_fixture.h"
#include "core/settings/settings_store.h"

namespace bramble::testing {
namespace {

using Kind = ProgramKind;

TEST_F(SettingsTest, MissingEmptyOrGarbageFileGivesEachProgramsDefaults) {
  // A null entry means no file at all. It comes first because later entries write the file and
  // nothing removes it.
  for (const char* content :
       {static_cast<const char*>(nullptr), "", "no equals sign\n=x\n#A=1\n"}) {
    SCOPED_TRACE(content ? content : "(missing)");
    if (content) WriteSettings(content);

    const SettingsLoad desktop = Load(Kind::kDesktop);
    EXPECT_EQ(desktop.error, "");
    EXPECT_EQ(desktop.settings, Defaults(Kind::kDesktop));
    const std::string folder = program_folder();
    EXPECT_EQ(desktop.settings.Language, folder + "Language/English.txt");
    EXPECT_EQ(desktop.settings.KeepData, folder + "KeepFile.dat");
    EXPECT_EQ(desktop.settings.LogPath, folder + "Logs/");
    EXPECT_EQ(desktop.settings.StatisticPath, folder + "Statistics/");
    EXPECT_EQ(desktop.settings.LoggingMode, 2);
    EXPECT_FALSE(desktop.settings.UseExternalArchivator);
    EXPECT_EQ(desktop.settings.FileNameFormatters.size(), 5u);
    EXPECT_EQ(desktop.settings.ErrorLogPath, folder);
    // The fixture's clock stands at 5 March 2024 14:07, so the default start date is that minute
    // with seconds 00, in day.month.year order.
    EXPECT_EQ(desktop.settings.ErrorStartDateToCollectErrors, "05.03.2024 14:07:00");
    // Loading the desktop settings creates the Statistics folder under the program folder.
    EXPECT_TRUE(std::filesystem::is_directory(folder + "Statistics"));

    const SettingsLoad service = Load(Kind::kService);
    EXPECT_EQ(service.error, "");
    // Service defaults ignore the program folder, so its Language default stays relative and the
    // folders stay empty.
    EXPECT_EQ(service.settings, DefaultSettings(Kind::kService, ""));
    EXPECT_EQ(service.settings.ProgramFolder, "");
    EXPECT_EQ(service.settings.Language, "Language/English.lgn");
    EXPECT_EQ(service.settings.KeepData, "");
    EXPECT_EQ(service.settings.LogPath, "");
    EXPECT_EQ(service.settings.LoggingMode, 0);
    EXPECT_TRUE(service.settings.UseExternalArchivator);
    EXPECT_EQ(service.settings.FileNameFormatters,
              (std::vector<std::string>{
                  "<file.name>_<YY><MM><DD>.<file.ext>", "<YY><MM><DD>_<file.name.ext>",
                  "<YY>-<MM>-<DD>/<file.name.ext>", "<YY>-<MM>-<DD>/<file.path><file.name.ext>"}));
  }
}

// `check` receives the loaded settings and holds that case's expectations.
struct StoredValueCase {
  const char* name;
  Kind kind;
  const char* file;
  // Holds the case's own expectations, so each table row can check different fields.
  std::function<void(const Settings&)> check;
};

class StoredValue : public SettingsTest, public ::testing::WithParamInterface<StoredValueCase> {};

// A bad value never produces an error; the load silently falls back instead.
TEST_P(StoredValue, FallsBackOrAppliesTheProgramsRule) {
  WriteSettings(GetParam().file);
  const SettingsLoad load = Load(GetParam().kind);
  // Even malformed values leave the error empty.
  EXPECT_EQ(load.error, "");
  GetParam().check(load.settings);
}

const std::string kStoredFolder = "/srv/bramble/logs";

INSTANTIATE_TEST_SUITE_P(
    Cases, StoredValue,
    ::testing::Values(
        StoredValueCase{"PortNotANumber", Kind::kService, "SMTPPort=abc\n",
                        [](const Settings& s) { EXPECT_EQ(s.SMTPPort, 25); }},
        StoredValueCase{"PortOutOfRange", Kind::kDesktop, "SMTPPort=99999999999\n",
                        [](const Settings& s) { EXPECT_EQ(s.SMTPPort, 25); }},
        StoredValueCase{"NumberWithBlanks", Kind::kDesktop, "ScanAttempts= 5 \n",
                        [](const Settings& s) { EXPECT_EQ(s.ScanAttempts, 5); }},
        StoredValueCase{"SwitchOfTwoIsOff", Kind::kDesktop, "TryAgainScan=2\n",
                        [](const Settings& s) { EXPECT_FALSE(s.TryAgainScan); }},
        StoredValueCase{"SwitchNotANumberKeepsDefault", Kind::kService,
                        "CheckNewVersions=yes\nNotifyBySound=yes\n",
                        [](const Settings& s) {
                          // "yes" is not a number, so each switch keeps the service default: true
                          // for CheckNewVersions, false for NotifyBySound.
                          EXPECT_TRUE(s.CheckNewVersions);
                          EXPECT_FALSE(s.NotifyBySound);
                        }},
        StoredValueCase{"LoggingModeSevenDesktop", Kind::kDesktop, "LoggingMode=7\n",
                        [](const Settings& s) { EXPECT_EQ(s.LoggingMode, 2); }},
        StoredValueCase{"LoggingModeSevenService", Kind::kService, "LoggingMode=7\n",
                        [](const Settings& s) { EXPECT_EQ(s.LoggingMode, 7); }},
        StoredValueCase{"LoggingModeOneDesktop", Kind::kDesktop, "LoggingMode=1\n",
                        [](const Settings& s) { EXPECT_EQ(s.LoggingMode, 1); }},
        StoredValueCase{"EmptyExtensionsDesktop", Kind::kDesktop,
                        "DontZipExtentions=\nDontZipExtentionsValue=\n",
                        [](const Settings& s) {
                          // The two keys follow different rules: an empty extension list falls
                          // back to the default, while its Value stays empty as stored.
                          EXPECT_EQ(s.DontZipExtentions, kDefaultDontZipExtentions);
                          EXPECT_EQ(s.DontZipExtentionsValue, "");
                        }},
        StoredValueCase{
            "EmptyExtensionsService", Kind::kService, "DontZipExtentions=\n",
            [](const Settings& s) { EXPECT_EQ(s.DontZipExtentions, kDefaultDontZipExtentions); }},
        StoredValueCase{"EmptyFormattersDesktop", Kind::kDesktop, "FileNameFormatters=\n",
                        [](const Settings& s) {
                          // An empty list falls back to the program's default list, not to an
                          // empty vector.
                          EXPECT_EQ(s.FileNameFormatters,
                                    DefaultFileNameFormatters(Kind::kDesktop));
                          EXPECT_EQ(s.FileNameFormatters.size(), 5u);
                        }},
        StoredValueCase{"EmptyFormattersService", Kind::kService, "FileNameFormatters=\n",
                        [](const Settings& s) { EXPECT_EQ(s.FileNameFormatters.size(), 4u); }},
        StoredValueCase{"FoldersGetSlashInDesktop", Kind::kDesktop,
                        "LogPath=/srv/bramble/logs\nStatisticPath=\n",
                        [](const Settings& s) {
                          EXPECT_EQ(s.LogPath, kStoredFolder + "/");
                          EXPECT_EQ(s.StatisticPath, "");  // not "/", the root folder
                        }},
        StoredValueCase{"FoldersAsStoredInService", Kind::kService, "LogPath=/srv/bramble/logs\n",
                        [](const Settings& s) { EXPECT_EQ(s.LogPath, kStoredFolder); }},
        StoredValueCase{"MetricsFileService", Kind::kService,
                        "MetricsFile=/var/lib/node_exporter/bramble.prom\n",
                        [](const Settings& s) {
                          // The service reads this path exactly as stored.
                          EXPECT_EQ(s.MetricsFile, "/var/lib/node_exporter/bramble.prom");
                        }},
        StoredValueCase{"UpdateCheckAddressDesktop", Kind::kDesktop,
                        "UpdateCheckAddress=https://updates.example.invalid/version.txt\n",
                        [](const Settings& s) {
                          EXPECT_EQ(s.UpdateCheckAddress,
                                    "https://updates.example.invalid/version.txt");
                        }},
        // Only the desktop program checks for updates.
        StoredValueCase{"UpdateCheckAddressNotReadByService", Kind::kService,
                        "UpdateCheckAddress=https://updates.example.invalid/version.txt\n",
                        [](const Settings& s) { EXPECT_EQ(s.UpdateCheckAddress, ""); }},
        StoredValueCase{"MissingErrorFolderIsProgramFolder", Kind::kDesktop,
                        "ErrorLogPath=/nonexistent/bramble/\n",
                        [](const Settings& s) { EXPECT_EQ(s.ErrorLogPath, s.ProgramFolder); }},
        StoredValueCase{"HandEditedFile", Kind::kDesktop,
                        "\xEF\xBB\xBF SMTPPort = 2525\r\nSMTPLogin=a\r\nSMTPLogin=b\r\n"
                        "just text\r\n",
                        [](const Settings& s) {
                          // The byte-order mark and the blanks around the name and value are
                          // dropped, and CRLF endings are accepted.
                          EXPECT_EQ(s.SMTPPort, 2525);
                          // With a repeated key the last line wins, and the text line without "="
                          // is ignored.
                          EXPECT_EQ(s.SMTPLogin, "b");
                        }}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

// Every value differs from its default, so a value the file drops shows as a difference.
Settings EveryValueChanged(const std::string& existing_folder) {
  // Starts from a default Settings and then sets every field in turn.
  Settings s;
  s.ProgramFolder = existing_folder;
  s.Language = "/opt/lang/Deutsch.txt";
  s.KeepData = "/srv/jobs list.dat";
  s.LogPath = existing_folder + "journal/";
  s.StatisticPath = existing_folder + "stats/";
  s.ScanAttempts = 7;
  // A negative number checks that signs survive the file.
  s.WaitAfterEachAttempt = -3;
  s.LoggingMode = 1;
  s.MaxLogSize = 2048;
  s.TryAgainScan = false;
  s.UseExternalArchivator = true;
  s.ExternalArchivatorName = "7-Zip";
  s.ExternalArchivatorFileName = "/usr/bin/7z";
  s.ExternalArchivatorExtension = "7z";
  // Quotes, a backslash and a trailing blank must come back unchanged.
  s.ExternalArchivatorAddCommand = "a -- \"%1\" @%2 \\ tail ";
  // A literal backslash-r-backslash-n must stay four characters, not become a line break.
  s.ExternalArchivatorExtractCommand = "x\\r\\n literally";
  s.DontZipArchives = false;
  s.DontZipExtentions = "ZIP,RAR";
  s.DontZipExtentionsValue = "+-";
  s.StartByTurns = false;
  s.StartMaxAtOnce = 4;
  s.SMTPServer = "mail.example.invalid";
  s.SMTPPort = 587;
  s.SMTPNeedAuthentication = true;
  s.SMTPLogin = "k\xC3\xA4the";
  // Blanks at both ends, "=", "#" and a backslash test that the value is stored raw, neither
  // trimmed nor cut.
  s.SMTPPassword = "  p=w#\xC3\xBC\xE2\x82\xAC\\ ";
  s.SMTPFromAddress = "sweeper@example.invalid";
  s.NotifyBySound = true;
  s.NotifyByEmail = true;
  s.CheckNewVersions = false;
  // An empty entry and one with "#" and "=" test that the list keeps exactly three items.
  s.FileNameFormatters = {"<YY>/<file.name.ext>", "", "# x=y \xC3\xA9"};
  s.ShowLastKeepActions = 12;
  s.StartServiceWhenClose = false;
  s.ShowWarningRunService = false;
  s.ChangeKeepFolderIcon = true;
  s.ShowErrorSettingsTab = true;
  s.ErrorGenerateScreenshots = false;
  s.ErrorGenerateScreenshotsType = 5;
  // An existing folder is needed: a missing ErrorLogPath would load as the program folder, as
  // MissingErrorFolderIsProgramFolder shows.
  s.ErrorLogPath = existing_folder + "errors/";
  s.ErrorDeleteLogFilesAfterSendingEmail = false;
  s.ErrorAttachScreenshotsToReportEmail = false;
  s.ErrorStartDateToCollectErrors = "01.02.2023 04:05:06";
  s.ErrorReportSmtpHost = "support.example.invalid";
  s.ErrorReportSmtpPort = 465;
  s.ErrorReportSmtpNeedAuthentication = false;
  s.ErrorReportSmtpUser = "reporter";
  s.ErrorReportSmtpPassword = "r=p#\xC3\xBC ";
  s.ErrorReportRecipients = "a@example.invalid, b@example.invalid";
  s.ErrorReportFrom = "errors@example.invalid";
  s.ShowDetailedKeepList = false;
  s.ShowLogsFindPanel = false;
  s.ShowHighlightAllPanel = false;
  s.DontShowMessageConvertOldLogsToNewFormat = true;
  s.IsConvertedOldLogsToNewFormat = true;
  s.UpdateCheckAddress = "https://updates.example.invalid/bramble/version.txt?a=b&c=%20";
  return s;
}

TEST_F(SettingsTest, EveryValueRoundTripsThroughTheFile) {
  // Creates the errors folder that EveryValueChanged points ErrorLogPath at.
  std::filesystem::create_directories(program_folder() + "errors");
  const Settings saved = EveryValueChanged(program_folder());
  std::string error;
  ASSERT_TRUE(SaveSettings(saved, SettingsLocation::FromEnvironment(), &error)) << error;

  // The paths already end in "/", so the desktop slash rule leaves them equal to what was saved.
  EXPECT_EQ(Load(Kind::kDesktop).settings, saved);

  struct stat info {};
  ASSERT_EQ(::stat(settings_path().c_str(), &info), 0);
  // The save writes the file with mode 0600, whatever the file had before.
  EXPECT_EQ(info.st_mode & 07777, 0600u);
  // One line per value (plus the header): no value broke out of its line.
  const std::string text = ReadSettings();
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 55);
  EXPECT_NE(text.find("ScanAttempts=7\n"), std::string::npos);  // integers as decimal text
  // Settings never holds StartLogger for saving, so a fresh file has no such line.
  EXPECT_EQ(text.find("StartLogger"), std::string::npos);

  // The service reads the same file, and the values checked must match what the desktop saved.
  const Settings service = Load(Kind::kService).settings;
  EXPECT_EQ(service.SMTPPassword, saved.SMTPPassword);
  EXPECT_EQ(service.FileNameFormatters, saved.FileNameFormatters);
  EXPECT_EQ(service.ExternalArchivatorAddCommand, saved.ExternalArchivatorAddCommand);
  EXPECT_EQ(service.UseExternalArchivator, true);
}

TEST_F(SettingsTest, SaveKeepsStartLoggerAndNamesOfLaterVersions) {
  // FutureValue's blanks, "=" and "#" must survive as written.
  WriteSettings("StartLogger=1\nFutureValue= a=b #c \nLanguage=old.txt\n# a comment\n");
  Settings settings = Load(Kind::kDesktop).settings;
  EXPECT_EQ(settings.StartLogger, 1);
  settings.Language = "new.txt";
  ASSERT_TRUE(SaveSettings(settings, SettingsLocation::FromEnvironment()));

  const std::string text = ReadSettings();
  EXPECT_NE(text.find("StartLogger=1\n"), std::string::npos);
  EXPECT_NE(text.find("\nFutureValue= a=b #c \n"), std::string::npos);
  EXPECT_NE(text.find("\nLanguage=new.txt\n"), std::string::npos);
  // Language is replaced in place rather than added beside the old line.
  EXPECT_EQ(text.find("old.txt"), std::string::npos);
  EXPECT_EQ(ReadStartLogger(SettingsLocation::FromEnvironment()), 1);

  // The program never writes StartLogger itself, whatever the record says.
  WriteSettings("");
  ASSERT_TRUE(SaveSettings(settings, SettingsLocation::FromEnvironment()));
  EXPECT_EQ(ReadSettings().find("StartLogger"), std::string::npos);
}

// Only decimal digits count: "on" reads as 0, as do a missing file and a file without the key.
TEST_F(SettingsTest, StartLoggerAlone) {
  const SettingsLocation location = SettingsLocation::FromEnvironment();
  EXPECT_EQ(ReadStartLogger(location), 0);  // no file
  for (const auto& [content, expected] :
       std::vector<std::pair<const char*, int>>{{"StartLogger=1\n", 1},
                                                {"StartLogger=2\n", 2},
                                                {"StartLogger=on\n", 0},
                                                {"SMTPPort=1\n", 0}}) {
    WriteSettings(content);
    EXPECT_EQ(ReadStartLogger(location), expected) << content;
  }
}

// The folder is derived from StatisticPath, and the service's Language is then placed inside it.
TEST_F(SettingsTest, ServiceFindsItsProgramFolderInStatisticPath) {
  WriteSettings("StatisticPath=/opt/bramble/Statistics/\n");
  const Settings service = Load(Kind::kService).settings;
  EXPECT_EQ(service.ProgramFolder, "/opt/bramble/");
  EXPECT_EQ(service.Language, "/opt/bramble/Language/English.lgn");

  struct Case {
    const char* statistic_path;
    const char* program_folder;
  };
  // The last 11 characters, the length of "Statistics/", are cut off. "/opt/bramble/stats/" has 19
  // characters and leaves "/opt/bra". A path of 11 characters or fewer, such as "/srv/data/",
  // gives "".
  for (const Case& c :
       {Case{"/opt/bramble/Statistics/", "/opt/bramble/"}, Case{"/Statistics/", "/"},
        Case{"Statistics/", ""}, Case{"/srv/data/", ""}, Case{"", ""},
        // Any other folder is cut just the same; only the default one gives the right folder.
        Case{"/opt/bramble/stats/", "/opt/bra"}}) {
    EXPECT_EQ(ServiceProgramFolder(c.statistic_path), c.program_folder) << c.statistic_path;
  }
}

}  // namespace
}  // namespace bramble::testing
