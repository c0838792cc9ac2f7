// The Settings view on real widgets: what Load shows is what Store writes, and the controls and
// buttons do what their captions say.
#include "desktop/settings_panel.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>
#include <functional>

#include "core/naming/archivator_list.h"
#include "core/notify/event_list.h"
#include "core/text/language.h"
#include "desktop/settings_additional_page.h"
#include "desktop/settings_errors_page.h"
#include "desktop/settings_folder_edit.h"
#include "desktop/settings_logs_page.h"
#include "desktop/settings_messages_page.h"
#include "desktop/settings_program_page.h"
#include "desktop/settings_service_page.h"
#include "support/temp_dir.h"

namespace bramble {
namespace {

using testing::TempDir;

// Each test gets a temporary folder with an "errors" subfolder, two archivers in the list, and a
// panel that is already shown. The page references are bound from panel_, which is declared before
// them and so is constructed first.
class SettingsPanelTest : public ::testing::Test {
 protected:
  SettingsPanelTest() {
    // The "errors" subfolder exists so that an ErrorLogPath of Folder() + "errors/" passes the
    // errors page's existence check.
    std::filesystem::create_directories(folder_ / "errors");
    // The arguments are path, extension, extract command, add command and name, as the stored
    // values in ChoosingAnExternalArchivator confirm.
    archivators_.Add("/usr/bin/", "7z", "7z x %1 %2", "7z a %1 %2", "7-Zip");
    archivators_.Add("/usr/bin/", "tgz", "tar xzf %1 %2", "tar czf %1 %2", "tar");
    // The archivers are set before any Load, so that a loaded name can be matched against the
    // list.
    panel_.SetArchivators(archivators_);
    panel_.show();
  }

  // Clicks a control of a page the way a user does: with its page in front.
  static void Click(SettingsPanel& panel, QAbstractButton* button) {
    // Brings the page that owns the button to the front; a button on a page behind another is
    // hidden and could not be clicked as a user would.
    QTabWidget& pages = *panel.Pages();
    for (int i = 0; i < pages.count(); ++i) {
      if (pages.widget(i)->isAncestorOf(button)) pages.setCurrentIndex(i);
    }
    // Near the left edge: a check box stretched by its layout takes clicks only on its box and
    // caption.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
  }
  void Click(QAbstractButton* button) { Click(panel_, button); }

  // The trailing slash lets paths such as Folder() + "journal/" be built by simple appending.
  std::string Folder() const { return folder_.path() + "/"; }
  Settings Defaults() const { return DefaultSettings(ProgramKind::kDesktop, Folder()); }

  // Every value the pages show, changed from its default.
  Settings EveryShownValueChanged() const {
    // Starting from the defaults means any field not set here keeps its default value. The round
    // trip then compares the whole struct, so every other field must also survive unchanged.
    Settings s = Defaults();
    s.TryAgainScan = false;
    s.ScanAttempts = 7;
    s.WaitAfterEachAttempt = 250;
    s.UseExternalArchivator = true;
    // Not in the list: it joins it, as at the program's start.
    s.ExternalArchivatorName = "RAR";
    s.ExternalArchivatorFileName = "/opt/rar/";
    s.ExternalArchivatorExtension = "rar";
    s.ExternalArchivatorAddCommand = "rar a %1 %2";
    s.ExternalArchivatorExtractCommand = "rar x %1 %2";
    s.DontZipArchives = false;
    // The list has an empty third name, and the four flags line up with the four names. The round
    // trip must keep both exactly as loaded.
    s.DontZipExtentions = "ZIP,RAR,,7Z";
    s.DontZipExtentionsValue = "+--+";
    s.ChangeKeepFolderIcon = true;
    s.LogPath = Folder() + "journal/";
    s.ShowLastKeepActions = 12;
    // Mode 1 with a limit of 90 stays inside that mode's maximum of 365, so Store writes it back
    // unchanged.
    s.LoggingMode = 1;
    s.MaxLogSize = 90;
    s.StartServiceWhenClose = false;
    s.StartByTurns = false;
    s.StartMaxAtOnce = 4;
    s.CheckNewVersions = false;
    s.UpdateCheckAddress = "https://updates.example.invalid/version.txt";
    s.NotifyBySound = true;
    s.NotifyByEmail = true;
    s.ErrorLogPath = Folder() + "errors/";
    s.ErrorGenerateScreenshots = false;
    // Type 1 is the choice that checks the WholeDesktop button, as
    // ScreenshotKindOtherThanZeroOrOneKeepsTheShownChoice shows.
    s.ErrorGenerateScreenshotsType = 1;
    s.ErrorDeleteLogFilesAfterSendingEmail = false;
    s.ErrorAttachScreenshotsToReportEmail = false;
    return s;
  }

  Settings Stored() const {
    Settings s = Defaults();
    // Store writes what the panel shows onto the given Settings. Starting from the defaults makes
    // the result depend only on the panel.
    panel_.Store(s);
    return s;
  }

  TempDir folder_;
  TArchivatorList archivators_;
  SettingsPanel panel_;
  SettingsProgramPage& program_ = *panel_.ProgramPage();
  SettingsLogsPage& logs_ = *panel_.LogsPage();
  SettingsServicePage& service_ = *panel_.ServicePage();
  SettingsAdditionalPage& additional_ = *panel_.AdditionalPage();
  SettingsMessagesPage& messages_ = *panel_.MessagesPage();
  SettingsErrorsPage& errors_ = *panel_.ErrorsPage();
};

TEST_F(SettingsPanelTest, SixPagesInOrder) {
  QTabWidget& pages = *panel_.Pages();
  ASSERT_EQ(pages.count(), 6);
  const char* titles[] = {"Program",    "Logs",     "Service",
                          "Additional", "Messages", "Testing && Errors"};
  // In Qt captions "&&" stands for one literal ampersand. tabText returns the raw string, which is
  // why the expected title keeps the doubled ampersand.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(pages.tabText(i).toStdString(), titles[i]);
}

TEST_F(SettingsPanelTest, SwitchesCarryTheirCaptions) {
  // The expected captions are the raw texts, trailing spaces and doubled ampersands included,
  // because text() returns them as set.
  const std::pair<QAbstractButton*, const char*> captions[] = {
      {program_.TryAgain(), "Try again to copy/move/delete file when action error found "},
      {program_.InternalArchivator(), "Use internal ZIP archivator"},
      {program_.ExternalArchivator(), "Use external archivator:"},
      {program_.DontZip(),
       "Don't archive files for copy&&zip / move&&zip mode, with that extensions:"},
      {program_.FolderIcon(), "Change the Keep Folders Icon on Explorer"},
      {logs_.ModeButton(0), "Log everything in one file"},
      {logs_.ModeButton(1), "Log each day in its own file"},
      {logs_.ModeButton(2), "Log each day by day of week"},
      {service_.StartWhenClose(), "Start service when close program"},
      {additional_.StartByTurns(), "Create queue for starting jobs"},
      {additional_.CheckNewVersions(), "Check web site for new versions "},
      {messages_.NotifyBySound(), "Play sound when event occurs"},
      {messages_.NotifyByEmail(), "Send messages by E-Mail"},
      {errors_.Screenshots(), "Generate screenshots"},
      {errors_.ActiveWindow(), "Active Form"},
      {errors_.WholeDesktop(), "Desktop"},
      {errors_.AttachScreenshots(), "Attach screenshots to report"},
      {errors_.DeleteAfterSending(),
       "Delete log-file and screenshots of errors after sending email"},
  };
  for (const auto& [button, caption] : captions) {
    EXPECT_EQ(button->text().toStdString(), caption);
  }
}

TEST_F(SettingsPanelTest, StoreWritesBackWhatLoadShowed) {
  const Settings changed = EveryShownValueChanged();
  panel_.Load(changed);
  Settings stored = Defaults();
  panel_.Store(stored);
  EXPECT_EQ(stored, changed);

  // And back: nothing of the changed values sticks.
  panel_.Load(Defaults());
  // The second Store starts from the changed values. Any field the panel failed to write would
  // keep its changed value, and the comparison with the defaults would then fail.
  stored = changed;
  panel_.Store(stored);
  EXPECT_EQ(stored, Defaults());
}

TEST_F(SettingsPanelTest, ValuesTheControlsCannotShowAsStored) {
  struct Case {
    const char* name;
    std::function<void(Settings&)> change;
    std::function<void(const Settings&)> check;
  };
  // Each case loads a value the controls cannot show as it is, and checks what Store writes back
  // from what they do show.
  const Case cases[] = {
      {"AnyOtherLoggingModeIsByDayOfWeek", [](Settings& s) { s.LoggingMode = 7; },
       [](const Settings& s) { EXPECT_EQ(s.LoggingMode, 2); }},
      {"LimitOutsideTheModesRange",
       [](Settings& s) {
         s.LoggingMode = 1;
         // 2048 is above the 365 maximum of mode 1's spin box, so the spin box holds 365 and Store
         // writes 365.
         s.MaxLogSize = 2048;
       },
       [](const Settings& s) { EXPECT_EQ(s.MaxLogSize, 365); }},
      {"MissingFlagsAreOff",
       [](Settings& s) {
         s.DontZipExtentions = "ZIP,RAR,ARJ";
         // There are three names but only one flag, so the two missing flags are stored as off:
         // "+--".
         s.DontZipExtentionsValue = "+";
       },
       [](const Settings& s) { EXPECT_EQ(s.DontZipExtentionsValue, "+--"); }},
      {"OtherFlagCharactersAreOff",
       [](Settings& s) { s.DontZipExtentionsValue = "x+" + std::string(15, '+'); },
       [](const Settings& s) { EXPECT_EQ(s.DontZipExtentionsValue, "-" + std::string(16, '+')); }},
      {"FolderWithoutSlashGetsOne", [](Settings& s) { s.LogPath = "/srv/logs"; },
       [](const Settings& s) { EXPECT_EQ(s.LogPath, "/srv/logs/"); }},
      {"IncompleteArchivatorIsNotChosen",
       [](Settings& s) {
         s.UseExternalArchivator = true;
         s.ExternalArchivatorName = "RAR";
         s.ExternalArchivatorFileName = "/opt/rar/";
         s.ExternalArchivatorExtension = "rar";
         // With no extract command this definition is incomplete. It is not chosen and does not
         // join the list, so the name, path and add command are stored empty while
         // UseExternalArchivator stays true.
         s.ExternalArchivatorAddCommand = "rar a %1 %2";
       },
       [](const Settings& s) {
         EXPECT_TRUE(s.UseExternalArchivator);
         EXPECT_EQ(s.ExternalArchivatorName, "");
         EXPECT_EQ(s.ExternalArchivatorFileName, "");
         EXPECT_EQ(s.ExternalArchivatorAddCommand, "");
       }},
      {"ListedArchivatorIsTakenFromTheList",
       [](Settings& s) {
         // "7-Zip" is already in the list, so its path and commands come from the list entry
         // instead of the loaded ones.
         s.ExternalArchivatorName = "7-Zip";
         s.ExternalArchivatorFileName = "/elsewhere/";
         s.ExternalArchivatorExtension = "7z";
         s.ExternalArchivatorAddCommand = "old a";
         s.ExternalArchivatorExtractCommand = "old x";
       },
       [](const Settings& s) {
         EXPECT_EQ(s.ExternalArchivatorName, "7-Zip");
         EXPECT_EQ(s.ExternalArchivatorFileName, "/usr/bin/");
         EXPECT_EQ(s.ExternalArchivatorAddCommand, "7z a %1 %2");
       }},
  };
  // Every case reuses the same panel_, but each one loads from fresh defaults, so one case's
  // values cannot carry over to the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Settings loaded = Defaults();
    c.change(loaded);
    panel_.Load(loaded);
    c.check(Stored());
  }
}

TEST_F(SettingsPanelTest, ScreenshotKindOtherThanZeroOrOneKeepsTheShownChoice) {
  Settings s = Defaults();
  s.ErrorGenerateScreenshotsType = 1;
  panel_.Load(s);
  s.ErrorGenerateScreenshotsType = 5;
  // Type 5 matches neither button, so the WholeDesktop choice shown by the previous Load stays
  // checked and is stored as 1.
  panel_.Load(s);
  EXPECT_TRUE(errors_.WholeDesktop()->isChecked());
  EXPECT_EQ(Stored().ErrorGenerateScreenshotsType, 1);
}

TEST_F(SettingsPanelTest, ErrorFolderIsTakenOnlyWhenItExists) {
  Settings loaded = Defaults();
  loaded.ShowErrorSettingsTab = true;
  panel_.Load(loaded);
  // The tab is shown and made current, so the page is seen as a user would see it.
  panel_.Pages()->setCurrentWidget(&errors_);
  EXPECT_TRUE(errors_.FolderMissing()->isHidden());

  QLineEdit& edit = *errors_.ErrorFolder()->Edit();
  edit.clear();
  // Typing key by key makes the edit's change handling run on each key, and that handling updates
  // the missing-folder label.
  QTest::keyClicks(&edit, QString::fromStdString(Folder() + "no-such-folder"));
  EXPECT_FALSE(errors_.FolderMissing()->isHidden());
  EXPECT_EQ(errors_.FolderMissing()->text().toStdString(), "Not Exists !!!");
  Settings kept = Defaults();
  kept.ErrorLogPath = "/kept/";
  // While the typed folder does not exist, Store leaves ErrorLogPath as it was, here "/kept/".
  panel_.Store(kept);
  EXPECT_EQ(kept.ErrorLogPath, "/kept/");

  edit.clear();
  QTest::keyClicks(&edit, QString::fromStdString(Folder() + "errors"));
  EXPECT_TRUE(errors_.FolderMissing()->isHidden());
  // Once the folder exists, it is stored with a trailing slash added.
  EXPECT_EQ(Stored().ErrorLogPath, Folder() + "errors/");
}

TEST_F(SettingsPanelTest, ChoosingALoggingModeSetsItsLimit) {
  panel_.Load(Defaults());
  QSpinBox& limit = *logs_.MaxLogSize();
  // The default mode is 2, by day of week, which has no limit, so the spin box is off.
  EXPECT_FALSE(limit.isEnabled());  // by day of week: no limit

  Click(logs_.ModeButton(0));
  EXPECT_TRUE(limit.isEnabled());
  // Mode 0 resets the limit to 1000 with a maximum of 100000. Mode 1 resets it to 31 with a
  // maximum of 365.
  EXPECT_EQ(limit.value(), 1000);
  EXPECT_EQ(limit.maximum(), 100000);
  Settings s = Stored();
  EXPECT_EQ(s.LoggingMode, 0);
  EXPECT_EQ(s.MaxLogSize, 1000);

  Click(logs_.ModeButton(1));
  EXPECT_EQ(limit.value(), 31);
  EXPECT_EQ(limit.maximum(), 365);
  limit.selectAll();
  // After "40" the last '0' would exceed the 365 maximum, so the spin box refuses it.
  QTest::keyClicks(&limit, "400");  // beyond a year: refused
  EXPECT_LE(limit.value(), 365);

  Click(logs_.ModeButton(2));
  s = Stored();
  EXPECT_EQ(s.LoggingMode, 2);
  // Mode 2 turns the limit off and stores it as 0.
  EXPECT_EQ(s.MaxLogSize, 0);
  EXPECT_FALSE(limit.isEnabled());
}

TEST_F(SettingsPanelTest, ClicksAndTypingChangeTheStoredValues) {
  panel_.Load(Defaults());
  // Each click flips a default: e-mail notification off to on, start by turns on to off, folder
  // icon off to on.
  Click(messages_.NotifyByEmail());
  Click(additional_.StartByTurns());
  Click(program_.FolderIcon());
  // The leading and trailing spaces are typed on purpose; Store trims them.
  QTest::keyClicks(additional_.UpdateAddress(), "  http://updates.example.invalid/v.txt ");
  additional_.StartMaxAtOnce()->selectAll();
  QTest::keyClicks(additional_.StartMaxAtOnce(), "5");
  // Unchecking item 1 of the default list only changes the second flag, so the names stay the
  // default and the flags become "+-" followed by fifteen '+'.
  program_.DontZipExtensions()->item(1)->setCheckState(Qt::Unchecked);  // ACE

  const Settings s = Stored();
  EXPECT_TRUE(s.NotifyByEmail);
  EXPECT_FALSE(s.StartByTurns);
  EXPECT_TRUE(s.ChangeKeepFolderIcon);
  EXPECT_EQ(s.UpdateCheckAddress, "http://updates.example.invalid/v.txt");
  EXPECT_EQ(s.StartMaxAtOnce, 5);
  EXPECT_EQ(s.DontZipExtentions, kDefaultDontZipExtentions);
  EXPECT_EQ(s.DontZipExtentionsValue, "+-+++++++++++++++");
}

TEST_F(SettingsPanelTest, TheDependentControlsFollowTheirSwitch) {
  panel_.Load(Defaults());
  // TryAgain is on by default, so one click turns it off and disables both the attempts and the
  // wait controls.
  EXPECT_TRUE(program_.Attempts()->isEnabled());
  Click(program_.TryAgain());
  EXPECT_FALSE(program_.Attempts()->isEnabled());
  EXPECT_FALSE(program_.WaitMs()->isEnabled());

  EXPECT_TRUE(program_.DontZipExtensions()->isEnabled());
  Click(program_.DontZip());
  EXPECT_FALSE(program_.DontZipExtensions()->isEnabled());

  // The archiver choice is disabled while the internal archiver is selected.
  EXPECT_FALSE(program_.ArchivatorChoice()->isEnabled());
  Click(program_.ExternalArchivator());
  EXPECT_TRUE(program_.ArchivatorChoice()->isEnabled());
}

TEST_F(SettingsPanelTest, ChoosingAnExternalArchivator) {
  panel_.Load(Defaults());
  QSignalSpy asked(&panel_, &SettingsPanel::ArchivatorsClicked);
  Click(program_.ExternalArchivator());
  // The list is not empty, so choosing the external archiver does not ask the main window for one,
  // and the first entry is taken.
  EXPECT_EQ(asked.count(), 0);  // there are archivers to choose from
  Settings s = Stored();
  EXPECT_TRUE(s.UseExternalArchivator);
  EXPECT_EQ(s.ExternalArchivatorName, "7-Zip");  // the first, until another is chosen

  program_.ArchivatorChoice()->setCurrentIndex(1);
  s = Stored();
  EXPECT_EQ(s.ExternalArchivatorName, "tar");
  EXPECT_EQ(s.ExternalArchivatorExtension, "tgz");
  EXPECT_EQ(s.ExternalArchivatorFileName, "/usr/bin/");
  EXPECT_EQ(s.ExternalArchivatorAddCommand, "tar czf %1 %2");
  EXPECT_EQ(s.ExternalArchivatorExtractCommand, "tar xzf %1 %2");

  Click(program_.InternalArchivator());
  s = Stored();
  EXPECT_FALSE(s.UseExternalArchivator);
  // Switching back to the internal archiver keeps "tar" as the stored external choice.
  EXPECT_EQ(s.ExternalArchivatorName, "tar");  // the choice stays for the next time
}

TEST_F(SettingsPanelTest, ExternalArchivatorWithoutAnyAsksForTheList) {
  // A separate panel that never gets SetArchivators, so its archiver list is empty.
  SettingsPanel panel;
  panel.show();
  panel.Load(Defaults());
  SettingsProgramPage& page = *panel.ProgramPage();

  // The list window is closed without defining one: back to the internal archiver.
  QSignalSpy asked(&panel, &SettingsPanel::ArchivatorsClicked);
  Click(panel, page.ExternalArchivator());
  // With an empty list the click emits ArchivatorsClicked once. Nothing fills the list, so the
  // selection returns to the internal archiver.
  EXPECT_EQ(asked.count(), 1);
  EXPECT_TRUE(page.InternalArchivator()->isChecked());
  Settings s = Defaults();
  panel.Store(s);
  EXPECT_FALSE(s.UseExternalArchivator);

  // One is defined meanwhile: it is chosen.
  QObject::connect(&panel, &SettingsPanel::ArchivatorsClicked, &panel,
                   [&] { panel.SetArchivators(archivators_); });
  Click(panel, page.ExternalArchivator());
  EXPECT_EQ(asked.count(), 2);
  EXPECT_TRUE(page.ExternalArchivator()->isChecked());
  panel.Store(s);
  EXPECT_TRUE(s.UseExternalArchivator);
  EXPECT_EQ(s.ExternalArchivatorName, "7-Zip");
}

TEST_F(SettingsPanelTest, ServiceButtonsFollowTheServiceState) {
  // Unknown until the main window has asked.
  EXPECT_FALSE(service_.InstallButton()->isEnabled());
  EXPECT_FALSE(service_.UninstallButton()->isEnabled());
  panel_.SetServiceInstalled(false);
  EXPECT_TRUE(service_.InstallButton()->isEnabled());
  EXPECT_FALSE(service_.UninstallButton()->isEnabled());
  panel_.SetServiceInstalled(true);
  EXPECT_FALSE(service_.InstallButton()->isEnabled());
  EXPECT_TRUE(service_.UninstallButton()->isEnabled());
}

TEST_F(SettingsPanelTest, ButtonsSignalTheMainWindow) {
  panel_.Load(Defaults());
  struct Case {
    QAbstractButton* button;
    void (SettingsPanel::*signal)();
    const char* caption;
  };
  const Case cases[] = {
      {service_.InstallButton(), &SettingsPanel::InstallServiceClicked, "Install Service"},
      {service_.UninstallButton(), &SettingsPanel::UninstallServiceClicked, "Uninstall Service"},
      {additional_.CheckNowButton(), &SettingsPanel::CheckNowClicked, "Check Now"},
      {logs_.ConvertButton(), &SettingsPanel::ConvertOldLogsClicked,
       "Convert old logs (*.log) to the new format (*.v214.log)"},
      {messages_.SmtpButton(), &SettingsPanel::SmtpSettingsClicked, "SMTP settings"},
      {messages_.ContactsButton(), &SettingsPanel::ContactListClicked, "Contact List"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    EXPECT_EQ(c.button->text().toStdString(), c.caption);
    // The buttons are enabled explicitly because some start disabled, such as the service buttons
    // shown above.
    c.button->setEnabled(true);
    // A new spy is made for each case, so the count covers only this click.
    QSignalSpy spy(&panel_, c.signal);
    Click(c.button);
    EXPECT_EQ(spy.count(), 1);
  }
}

TEST_F(SettingsPanelTest, CheckNowIsOffWhileACheckRuns) {
  QSignalSpy spy(&panel_, &SettingsPanel::CheckNowClicked);
  // A disabled button takes no clicks, so no signal is emitted until the button is enabled again.
  panel_.SetCheckNowEnabled(false);
  Click(additional_.CheckNowButton());
  EXPECT_EQ(spy.count(), 0);
  panel_.SetCheckNowEnabled(true);
  Click(additional_.CheckNowButton());
  EXPECT_EQ(spy.count(), 1);
}

TEST_F(SettingsPanelTest, PagesShownByTheSettings) {
  Settings s = Defaults();
  // A hidden tab keeps its index, so the index is taken once and used with isTabVisible.
  const int errors_page = panel_.Pages()->indexOf(&errors_);
  panel_.Load(s);
  EXPECT_FALSE(panel_.Pages()->isTabVisible(errors_page));
  EXPECT_FALSE(logs_.ConvertButton()->isHidden());

  s.ShowErrorSettingsTab = true;
  s.IsConvertedOldLogsToNewFormat = true;
  panel_.Load(s);
  EXPECT_TRUE(panel_.Pages()->isTabVisible(errors_page));
  EXPECT_TRUE(logs_.ConvertButton()->isHidden());
}

TEST_F(SettingsPanelTest, EventListShowsEachEventByNameWithItsMarks) {
  TBSWEventList events;
  // AddDefaults is expected to give at least four events, since rows 0 to 3 are checked below.
  events.AddDefaults(Folder());
  events[0].EnabledSound = false;
  events[1].Enabled = false;
  events[2].EnabledEmail = false;
  panel_.SetEvents(events);
  QTreeWidget& list = *messages_.Events();
  ASSERT_EQ(list.topLevelItemCount(), events.Count());
  // Joins columns 0, 2 and 3, the enabled, sound and e-mail marks, each '+' or '-'.
  const auto marks = [&list](int row) {
    const QTreeWidgetItem& item = *list.topLevelItem(row);
    return item.text(0) + item.text(2) + item.text(3);
  };
  for (int i = 0; i < events.Count(); ++i) {
    SCOPED_TRACE(i);
    const QTreeWidgetItem& row = *list.topLevelItem(i);
    // Column 1 shows the event's language text, which must not be empty and must not be editable.
    EXPECT_EQ(row.text(1).toStdString(), LanguageText(events[i].EventCode()));
    EXPECT_FALSE(row.text(1).isEmpty());
    EXPECT_FALSE(row.flags() & Qt::ItemIsEditable);
  }
  EXPECT_EQ(marks(0), "+-+");
  EXPECT_EQ(marks(1), "-++");
  EXPECT_EQ(marks(2), "++-");
  EXPECT_EQ(marks(3), "+++");
  // Row 1's name is also compared with BuiltInText directly, not only through LanguageText.
  EXPECT_EQ(list.topLevelItem(1)->text(1).toStdString(), std::string(BuiltInText(477)));
}

}  // namespace
}  // namespace bramble
