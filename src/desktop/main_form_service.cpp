// Start-up, shut-down and the background service: the window and the service take turns in
// running the jobs, and the job-list file is written only by whichever of them holds the jobs.

#include <QAction>
#include <QCheckBox>
#include <QProcess>
#include <QProgressBar>
#include <chrono>

#include "core/editor/close_decision.h"
#include "core/jobs/job_list_file.h"
#include "core/logs/logger.h"
#include "core/naming/archivator_list.h"
#include "core/program/program_names.h"
#include "core/program/program_wiring.h"
#include "desktop/keep_file_string_grid.h"
#include "desktop/main_form.h"
#include "desktop/off_thread_wait.h"
#include "desktop/settings_messages_page.h"
#include "desktop/settings_panel.h"
#include "desktop/ui_text.h"
#include "desktop/user_dialogs.h"
#include "platform/service/service_control.h"

namespace bramble {
namespace {

using namespace std::chrono_literals;

// Timer1 ticks once a second. Each tick runs the schedule check, the animations and the check for
// a service started from outside.
constexpr auto kTimer1Interval = 1000ms;
// How long an install or uninstall is given to show, and then once more.
constexpr auto kFirstServiceCommandWait = 4s;
constexpr auto kSecondServiceCommandWait = 5s;
constexpr char kBackupListName[] = "default_backup.bsw";

// Writes a line to the debug log.
void Trace(const std::string& line) { TLogger::getInstance().debug(line); }

// Any other value, including an empty string, selects automatic choice of the service back end.
ServiceBackend BackendOf(const Settings& settings) {
  if (settings.ServiceBackend == "systemd") return ServiceBackend::kSystemd;
  if (settings.ServiceBackend == "standalone") return ServiceBackend::kStandalone;
  return ServiceBackend::kAuto;
}

}  // namespace

// The actions and menus are made first because later steps look actions up by name. The service
// control is then built from the loaded settings, so that a running service can be stopped before
// the job list is read.
void TForm1::StartUp() {
  CreateActions();
  CreateMenus();
  SettingsLoad load = LoadSettings(ProgramKind::kDesktop, Context.settings_location, Context.program_folder);
  FSettings = std::move(load.settings);
  Service = MakeServiceControl(BackendOf(FSettings));
  // The service gives the jobs back before the list is read: never do both run them.
  if (ServiceRunning() && !StopServiceAndWait()) Trace("TForm1 - the service did not stop");
  InstallProgramHooks(FSettings, *Loop);
  FNotify.LoadAndInstall(FSettings.ProgramFolder);
  PrepareForRuns(FSettings);

  KeepFiles1 = std::make_unique<TKeepFiles>(*Loop);
  KeepFiles1->OnError = [this](const std::string& message) { Dialogs().Warn(QString::fromStdString(message)); };
  KeepFiles1->SetStartByTurns(FSettings.StartByTurns);
  KeepFiles1->SetStartMaxAtOnce(FSettings.StartMaxAtOnce);
  KeepFiles1->SetProgramFolder(FSettings.ProgramFolder);
  KeepFiles1->SetChangeKeepFolderIcon(FSettings.ChangeKeepFolderIcon);
  // Only records of the selected job mark the last-actions view as out of date. The timer does the
  // rebuild.
  BindJobEvents(*KeepFiles1, [this](TKeepFileItem& job, const TLogRecord&) {
    if (&job == SelectedJob()) FLastActionsDirty = true;
  });
  KeepFiles1->OnItemChanged = [this](TKeepFileItem& job) {
    if (&job == SelectedJob()) UpdateJobChecks();
  };

  CreateLayout();
  CreateTrayIcon();
  FillLanguageMenu();
  ApplyTexts();
  connect(SettingsPanel1, &SettingsPanel::InstallServiceClicked, this, [this] { ServiceInstall(); });
  connect(SettingsPanel1, &SettingsPanel::UninstallServiceClicked, this, [this] { ServiceUninstall(); });
  connect(SettingsPanel1, &SettingsPanel::CheckNowClicked, this, [this] { CheckForUpdateNow(); });
  connect(SettingsPanel1, &SettingsPanel::ConvertOldLogsClicked, this, [this] { AskAboutOldLogs(); });
  connect(SettingsPanel1, &SettingsPanel::ArchivatorsClicked, this, [this] { EditArchivators(); });
  connect(SettingsPanel1, &SettingsPanel::ExtentionsClicked, this, [this] { EditDontZipExtensions(); });
  connect(SettingsPanel1, &SettingsPanel::SmtpSettingsClicked, this, [this] { EditSmtpSettings(); });
  connect(SettingsPanel1, &SettingsPanel::ContactListClicked, this, [this] { EditContactList(); });
  SettingsMessagesPage* messages = SettingsPanel1->MessagesPage();
  connect(messages, &SettingsMessagesPage::EventEditRequested, this,
          [this](int index, int page) { EditEvent(index, page); });
  connect(messages, &SettingsMessagesPage::EventFlagToggled, this,
          [this](int index, int flag) { ToggleEventFlag(index, flag); });
  for (QCheckBox* box : {messages->NotifyBySound(), messages->NotifyByEmail()}) {
    connect(box, &QCheckBox::toggled, this, [this] { ApplyNotifySettings(); });
  }
  // CreateErrorCatcher connects to SettingsPanel1's errors page and the status bar, so it runs
  // after the widgets above exist.
  CreateErrorCatcher();

  // The list named in the settings is attached before RestoreSettings, whose WriteBackupList
  // copies it.
  KeepFiles1->SetIniFile(FSettings.KeepData);
  RestoreSettings();
  // A settings-load error is shown only now that the window and its dialogs are set up.
  if (!load.error.empty()) Dialogs().Warn(QString::fromStdString(load.error));
  if (KeepFiles1->Items().Count() > 0) Grid1->SelectRow(0);
  SelectionChanged();
  UpdateServiceActions(ServiceRunning());
  // The timer starts last, so its first tick sees a fully built window.
  Timer1 = Loop->StartTimer(kTimer1Interval, [this] { Timer1Timer(); });
}

void TForm1::RestoreSettings() {
  // The archivers are offered before the settings choose one of them.
  TArchivatorList archivators;
  archivators.LoadFromFile(FSettings.ProgramFolder + kArchivatorsFileName);
  SettingsPanel1->SetArchivators(archivators);
  SettingsPanel1->SetEvents(FNotify.Events);
  SettingsPanel1->Load(FSettings);
  SettingsPanel1->SetServiceInstalled(ServiceInstalled());
  Action("ActionShowDetailed")->setChecked(FSettings.ShowDetailedKeepList);
  Grid1->SetDetailed(FSettings.ShowDetailedKeepList);
  WriteBackupList();
  CheckForUpdateAtStart();
}

// A copy of a list that has jobs, for the day the list itself is lost.
void TForm1::WriteBackupList() {
  // An empty list, or an unknown program folder, writes nothing, so an empty list never replaces
  // the backup copy.
  if (KeepFiles1->Items().Count() == 0 || FSettings.ProgramFolder.empty()) return;
  if (!KeepFiles1->SaveToFile(FSettings.ProgramFolder + kBackupListName)) {
    Trace("TForm1 - cannot write " + FSettings.ProgramFolder + kBackupListName);
  }
}

// The panel's current values are stored first. A failed save during closing is only traced, and no
// dialog is shown.
void TForm1::StoreSettings() {
  SettingsPanel1->Store(FSettings);
  std::string error;
  if (!SaveSettings(FSettings, Context.settings_location, &error)) {
    Trace("TForm1 - settings not saved: " + error);
    if (!FClosing) Dialogs().Warn(QString::fromStdString(error));
  }
}

bool TForm1::ServiceInstalled() const { return Service->IsInstalled(kServiceDisplayName); }

bool TForm1::ServiceRunning() const { return Service->Status(kServiceName) == ServiceState::kRunning; }

// The lambda captures only the ServiceControl pointer, and the call runs through WaitOffThread
// with the form's loop; its bool result is returned.
bool TForm1::StopServiceAndWait() {
  ServiceControl* service = Service.get();
  return WaitOffThread(*Loop, [service] { return service->Stop(kServiceName); });
}

bool TForm1::StartServiceAndWait() {
  ServiceControl* service = Service.get();
  return WaitOffThread(*Loop, [service] { return service->Start(kServiceName); });
}

// The Exit-and-Stop action depends on whether the service is installed, not on whether it is
// running.
void TForm1::UpdateServiceActions(bool running) {
  FServiceRunning = running;
  Action("ActionServiceStart")->setEnabled(!running);
  Action("ActionServiceStop")->setEnabled(running);
  Action("ActionExitAndStop")->setEnabled(ServiceInstalled());
}

// Ticks do nothing while closing, after closing, or while the window is disabled. When the service
// is found running, the list is detached, so resetting the manager in ShutDown does not write over
// it. FHandedOver stops ShutDown from starting the service again.
void TForm1::Timer1Timer() {
  if (FClosing || FClosed || !isEnabled()) return;
  const bool running = ServiceRunning();
  UpdateServiceActions(running);
  if (running) {
    // Someone started the service: the jobs and their list are its own now.
    KeepFiles1->DetachIniFile();
    FHandedOver = true;
    close();
    // If close() did not complete the shutdown, ShutDown runs directly.
    if (!FClosed) ShutDown();
    return;
  }
  KeepFiles1->CheckTime();
  if (TrayAnimation > 0) --TrayAnimation;
  Grid1->AdvanceAnimation();
  bool busy = false;
  // The progress bar is shown while at least one job is started.
  for (const auto& job : KeepFiles1->Items()) busy = busy || job->Started();
  Progress->setVisible(busy);
  if (FLastActionsDirty) RefreshLastActions();
}

// All job threads are told to stop first, and then each worker is waited for in turn.
void TForm1::StopJobsAndWait() {
  if (!KeepFiles1) return;
  KeepFiles1->ThreadsStop();
  for (const auto& job : KeepFiles1->Items()) job->StopAndWaitForWorker();
}

void TForm1::ServiceStart() {
  if (!KeepFiles1) return;
  if (!ServiceInstalled()) {
    if (!Dialogs().Ask(UiText("Service is not installed.  Install it now?"))) return;
    RunServiceCommand("/install");
    // The install may have failed or taken too long; this check is made after RunServiceCommand's
    // waits.
    if (!ServiceInstalled()) return;
  }
  // WarnWithDontShowAgain returns true when the user asks not to see the warning again, and that
  // choice is stored in the settings.
  if (FSettings.ShowWarningRunService &&
      Dialogs().WarnWithDontShowAgain(UiText(
          "When service is started, the Action Editor will be hidden. Click on tray icon and select "
          "menu item for showing the Action Editor."))) {
    FSettings.ShowWarningRunService = false;
  }
  StopJobsAndWait();
  StoreSettings();
  // The list path is kept so the window can take the list back if the service fails to start.
  const std::string list = KeepFiles1->IniFile();
  KeepFiles1->SaveIniFile();
  // From here the service may write the list; the window must not write it over.
  KeepFiles1->DetachIniFile();
  if (!StartServiceAndWait()) {
    Dialogs().Warn(UiText("Service is not started."));
    KeepFiles1->SetIniFile(list);
    return;
  }
  FHandedOver = true;
  UpdateServiceActions(true);
  close();
  if (!FClosed) ShutDown();
}

void TForm1::ServiceStop() {
  if (!KeepFiles1) return;
  if (!StopServiceAndWait()) {
    Dialogs().Warn(UiText("Service is not stopped."));
    return;
  }
  UpdateServiceActions(false);
  // The service may have changed the jobs while it ran them.
  StopJobsAndWait();
  KeepFiles1->UpdateIniFile();
  SelectionChanged();
}

// The install state before the command is the baseline. The loop keeps serving for up to 4 s, and
// then up to 5 s more, until that state changes. For example, an install that takes 6 s is seen
// during the second wait; if nothing changes, the method goes on after 9 s.
void TForm1::RunServiceCommand(const char* command) {
  const bool before = ServiceInstalled();
  QProcess process;
  process.setProgram(QString::fromStdString(Context.service_program));
  process.setArguments({command});
  // The installed service reads the same settings file as this window.
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("BRAMBLE_SETTINGS", QString::fromStdString(Context.settings_location.path));
  process.setProcessEnvironment(environment);
  process.setStandardInputFile(QProcess::nullDevice());
  if (!process.startDetached()) {
    Dialogs().Warn(UiText("Cannot run ") + QString::fromStdString(Context.service_program));
    return;
  }
  const auto changed = [this, before] { return ServiceInstalled() != before; };
  if (!Loop->ServeUntil(changed, kFirstServiceCommandWait)) Loop->ServeUntil(changed, kSecondServiceCommandWait);
  SettingsPanel1->SetServiceInstalled(ServiceInstalled());
  UpdateServiceActions(ServiceRunning());
}

void TForm1::ServiceInstall() { RunServiceCommand("/install"); }

void TForm1::ServiceUninstall() { RunServiceCommand("/uninstall"); }

void TForm1::Exit() { close(); }

// The flag becomes system_shutting_down in ShutDown's CloseFacts.
void TForm1::SystemShuttingDown() {
  FSystemShuttingDown = true;
  if (Tray) Tray->hide();
  close();
  if (!FClosed) ShutDown();
}

// The window is hidden before the possibly slow stop of the service. The flag becomes
// exit_and_stop in ShutDown's CloseFacts.
void TForm1::ExitAndStopService() {
  FExitAndStop = true;
  hide();
  if (ServiceRunning()) StopServiceAndWait();
  close();
  if (!FClosed) ShutDown();
}

// The guards make a second call return at once. The order matters: the timer stops, workers are
// stopped, settings are saved, and the grid is deleted before the manager it reads. Only then does
// ShouldStartServiceOnClose decide about the service, unless the jobs were already handed over.
// Finished is emitted last.
void TForm1::ShutDown() {
  if (FClosed || FClosing) return;
  FClosing = true;
  Loop->StopTimer(Timer1);
  StopJobsAndWait();
  StoreSettings();
  // The grid reads the manager; the manager writes the list as it goes (unless handed over).
  delete Grid1;
  Grid1 = nullptr;
  KeepFiles1.reset();
  CloseFacts facts;
  facts.system_shutting_down = FSystemShuttingDown;
  facts.exit_and_stop = FExitAndStop;
  facts.start_service_when_close = FSettings.StartServiceWhenClose;
  facts.service_installed = ServiceInstalled();
  facts.service_running = ServiceRunning();
  if (!FHandedOver && ShouldStartServiceOnClose(facts) && !StartServiceAndWait()) {
    Trace("TForm1 - the service did not start");
  }
  if (Tray) Tray->hide();
  FClosed = true;
  emit Finished();
}

}  // namespace bramble
