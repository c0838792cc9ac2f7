// The update check, the language menu and the help entries of the main window.

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <system_error>

#include "core/editor/language_files.h"
#include "core/logs/logger.h"
#include "core/program/data_folder.h"
#include "core/text/language.h"
#include "desktop/language_switch.h"
#include "desktop/main_form.h"
#include "desktop/settings_panel.h"
#include "desktop/ui_text.h"
#include "desktop/user_dialogs.h"

namespace bramble {
namespace {

// The page with the news of every version.
constexpr char kHistoryPage[] = "https://bramble-sweeper.example.invalid/history.html";

// Writes a line to the logger's debug output; in this file it records only the reason an update
// check failed.
void Trace(const std::string& line) { TLogger::getInstance().debug(line); }

}  // namespace

// The check runs at every start; the setting only decides whether a newer version is asked about.
void TForm1::CheckForUpdateAtStart() { StartUpdateCheck(false); }

// With from_user true the check first stores the settings pages, warns when no address is set, and
// reports even when no newer version is found.
void TForm1::CheckForUpdateNow() { StartUpdateCheck(true); }

void TForm1::StartUpdateCheck(bool from_user) {
  // The thread is joined only in UpdateCheckDone, so while a check runs or its result is still
  // queued, every new request is ignored.
  if (FUpdateThread.joinable()) return;
  // "Check Now" reads the address the Additional page shows now.
  if (from_user) SettingsPanel1->Store(FSettings);
  if (FSettings.UpdateCheckAddress.empty()) {
    if (from_user) Dialogs().Warn(UiText("No address is set for the update check."));
    return;
  }
  // Both ways of starting a check stay disabled until UpdateCheckDone turns them back on.
  Action("ActionHelpCheckForUpdate")->setEnabled(false);
  SettingsPanel1->SetCheckNowEnabled(false);
  // The address and folder are copied into the lambda, so the worker thread never reads FSettings
  // while the window may change it.
  MainLoop* loop = Loop;
  // The result goes back through the main loop; a window gone meanwhile is told nothing.
  FUpdateThread = std::thread([this, loop, alive = FAlive, from_user,
                               address = FSettings.UpdateCheckAddress, folder = FSettings.ProgramFolder] {
    // Runs on the worker thread; the result is copied into the task posted back to the main loop.
    const UpdateCheckResult result = CheckForUpdate(address, folder);
    loop->Post([this, alive, result, from_user] {
      if (alive->load()) UpdateCheckDone(result, from_user);
    });
  });
}

void TForm1::UpdateCheckDone(const UpdateCheckResult& result, bool from_user) {
  // The worker posts this call as its last step, so the join waits only for that thread to finish,
  // and joinable turns false so a later check can start.
  if (FUpdateThread.joinable()) FUpdateThread.join();
  Action("ActionHelpCheckForUpdate")->setEnabled(true);
  SettingsPanel1->SetCheckNowEnabled(true);
  using Outcome = UpdateCheckResult::Outcome;
  // A failed check is only logged, then goes on like a check that found nothing newer.
  if (result.outcome == Outcome::kFailed) Trace("TForm1 - update check: " + result.error);
  if (result.outcome == Outcome::kNewer) {
    const QString version = QString::fromStdString(result.version.Text());
    UpdateButton1->setToolTip(UiText("Program Updated. Last version ") + version + "\n\r" +
                              UiText("Click on the icon to read last news."));
    // UpdateButtonShown reports whether a newer version has been found.
    UpdateAction->setVisible(true);
    // The button appears on every newer result; the question is asked only when the user started
    // the check or CheckNewVersions is on.
    if ((from_user || FSettings.CheckNewVersions) &&
        Dialogs().Ask(UiText("Found new version ") + version + "\r" +
                      UiText("Would you like to visit web site for reading about last changes?"))) {
      OpenHistoryPage();
    }
    return;
  }
  // A check at start that finds nothing newer shows nothing.
  if (!from_user) return;
  const QString text = UiText("New version not found. Current version is ") +
                       QString::fromUtf8(kEditorVersionNumber.data(), static_cast<qsizetype>(kEditorVersionNumber.size())) +
                       " " +
                       QString::fromUtf8(kEditorVersionSuffix.data(), static_cast<qsizetype>(kEditorVersionSuffix.size()));
  statusBar()->showMessage(text);
  Dialogs().Warn(text);
}

bool TForm1::UpdateButtonShown() const { return UpdateAction->isVisible(); }

void TForm1::OpenHistoryPage() { QDesktopServices::openUrl(QUrl(kHistoryPage)); }

void TForm1::FillLanguageMenu() {
  LanguageMenu->clear();
  // The old group is deleted so that each refill does not leave another one behind.
  delete LanguageGroup;
  LanguageGroup = new QActionGroup(this);
  QAction* english = LanguageMenu->addAction(UiText("English"));
  english->setObjectName("LanguageEnglish");
  english->setCheckable(true);
  english->setData(QString());
  LanguageGroup->addAction(english);
  const std::string current = CurrentLanguageFile();
  // An empty current language file means English, whose data is an empty path.
  english->setChecked(current.empty());
  for (const LanguageChoice& choice : ListLanguageFiles(FSettings.ProgramFolder, DataFolder(FSettings.ProgramFolder))) {
    QAction* action = LanguageMenu->addAction(QString::fromStdString(choice.name));
    action->setObjectName(QString::fromStdString("Language" + choice.name));
    action->setCheckable(true);
    action->setData(QString::fromStdString(choice.path));
    action->setChecked(choice.path == current);
    LanguageGroup->addAction(action);
  }
  for (QAction* action : LanguageGroup->actions()) {
    // Each lambda captures its own action and passes that action's file path.
    connect(action, &QAction::triggered, this, [this, action] { ChooseLanguage(action->data().toString()); });
  }
}

void TForm1::ChooseLanguage(const QString& path) {
  // Choosing English (empty path) always stores an empty language. Example: if switching to file
  // "x" fails, loaded is false, Language is cleared and English is checked.
  const bool loaded = LanguageSwitch::Instance().Switch(path.toStdString()) && !path.isEmpty();
  FSettings.Language = loaded ? path.toStdString() : std::string();
  for (QAction* action : LanguageGroup->actions()) {
    action->setChecked(loaded ? action->data().toString() == path : action->data().toString().isEmpty());
  }
  ApplyTexts();
}

void TForm1::Help() {
  // The manual page of the program when installed, else the read-me beside it.
  for (const std::string& candidate : {FSettings.ProgramFolder + "README.md", FSettings.ProgramFolder + "../README.md",
                                       std::string("/usr/share/doc/bramble-sweeper/README.md")}) {
    if (QFileInfo::exists(QString::fromStdString(candidate))) {
      QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(candidate)));
      return;
    }
  }
  // If none of the files exists, the man page is opened.
  QDesktopServices::openUrl(QUrl("man:brambleui"));
}

void TForm1::About() {
  QMessageBox::about(this, UiText("Bramble Sweeper"),
                     UiText("Bramble Sweeper") + " " + QString::fromStdString(VersionLabelText()));
}

}  // namespace bramble
