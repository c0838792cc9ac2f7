#pragma once
// The main window "Bramble Sweeper - Action Editor": the job list and the other views, the actions
// on jobs and on the background service, and the hand-over of the jobs between this program and
// the service (never both run them).

#include <QMainWindow>
#include <QPointer>
#include <QSystemTrayIcon>
#include <array>
#include <atomic>
#include <memory>
#include <thread>

#include "core/control/keep_files.h"
#include "core/control/main_loop.h"
#include "core/editor/update_check.h"
#include "core/notify/program_notify_lists.h"
#include "core/settings/settings.h"
#include "desktop/main_form_context.h"
#include "desktop/view_context.h"

class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QProgressBar;
class QSplitter;
class QStackedWidget;
class QToolButton;

namespace bramble {

class LastKeepActionsView;
class ServiceControl;
class SettingsPanel;
class TErrorCatcher;
class TFormAttributes;
class TKeepFileStringGrid;
class UserDialogs;

class TForm1 : public QMainWindow {
  Q_OBJECT

 public:
  enum TView { kViewJobList = 0, kViewLogs, kViewSettings, kViewStatistics, kViewSchedule };
  static constexpr int kViewCount = 5;

  // Creates the window: stops a running service, reads the settings, loads the job list and
  // starts Timer1 (on the main loop in force, which must outlive the window).
  explicit TForm1(TFormContext context, QWidget* parent = nullptr);
  ~TForm1() override;

  // Null once the window has closed and handed its jobs on.
  TKeepFiles* KeepFiles() const { return KeepFiles1.get(); }
  TKeepFileStringGrid* Grid() const { return Grid1; }
  TFormAttributes* JobDialog() const { return FormAttributes; }
  LastKeepActionsView* LastActions() const { return LastActions1; }
  SettingsPanel* Settings() const { return SettingsPanel1; }
  const bramble::Settings& CurrentSettings() const { return FSettings; }
  // The program's event list and address book (the Messages page's windows edit them).
  ProgramNotifyLists& NotifyLists() { return FNotify; }
  // The action of that object name ("ActionItemAdd" ...), null when there is none.
  QAction* Action(const char* name) const;

  TView CurrentView() const;
  void ShowView(TView view);
  // The selected job's row, -1 when none.
  int SelectedRow() const;
  TKeepFileItem* SelectedJob() const;

  // Timer1's tick: the service's state, the jobs' schedules, the animations.
  void Timer1Timer();
  // Brings the window up from the tray or a minimized state to the front.
  void BringToFront();
  // The desktop session ends: the window closes at once and hands nothing to the service.
  void SystemShuttingDown();
  // Whether shut-down has run (the window no longer runs jobs).
  bool Closed() const { return FClosed; }
  // Whether a running update check holds "Check Now".
  bool UpdateCheckRunning() const { return FUpdateThread.joinable(); }

  // The tool bar's update icon: shown when a newer version was found.
  QToolButton* UpdateButton() const { return UpdateButton1; }
  bool UpdateButtonShown() const;

  // The error catcher and the status bar's bug icon, shown while new errors exist.
  TErrorCatcher* ErrorCatcher() const { return ErrorCatcher1; }
  QToolButton* ErrorBugButton() const { return BugButton; }
  // "Preview Errors"; with "Send by Email" the report goes.
  void OpenErrorPreview();
  // Sends the error report off the main thread; progress and texts show in the status bar.
  void SendErrorReport();

 signals:
  // Shut-down has run: the jobs are stopped and handed on, the program may end.
  void Finished();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  // main_form.cpp: the layout.
  void CreateLayout();
  QWidget* CreateJobListPage();
  void CreateTrayIcon();
  void UpdateViewButtons();
  void ApplyTexts();
  ViewContext MakeViewContext();

  // main_form_actions.cpp: the actions, their menus and check marks.
  void CreateActions();
  void CreateMenus();
  QAction* AddAction(const char* name, const char* caption, void (TForm1::*slot)());
  QAction* AddCheckAction(const char* name, const char* caption, void (TForm1::*slot)());
  void UpdateJobChecks();
  void RetranslateActions();

  // main_form_jobs.cpp: the effects on jobs.
  void ItemAdd();
  void CopyForNewTask();
  void ItemDelete();
  void Properties();
  void EditRow(int row, TEditOrigin origin);
  // Edits an existing job, held while the dialog is open, opening the dialog on `page`.
  TEditResult EditExistingJob(TKeepFileItem& job, TEditOrigin origin, int page = 0);
  void NewJob(const TKeepFileItem* templ);
  void StartJob();
  void StopJob();
  void StartStopJob();
  void StartStopRow(int row);
  void EnableDisableJob();
  void DisableJob();
  void StartAll();
  void StopAll();
  void DisableAll();
  void DateCreation();
  void DateLastAccess();
  void DateLastWrite();
  void ToggleZiping();
  void ToggleReadOnly();
  void ToggleSubFolders();
  void ToggleDeleteEmptyFolders();
  void ToggleKeepSubfoldersStructure();
  void TogglePurgeIfAllOld();
  void ToggleTouchSourceFiles();
  void ToggleTouchDestFiles();
  void ShowDetailed();
  void ToggleLastKeepActions();
  void ListNew();
  void ListLoad();
  void ListSave();
  void SelectionChanged();
  void RefreshLastActions();
  TEditResult RunEditor(TKeepFileItem& job, bool is_new, int page = 0);

  // main_form_service.cpp: start-up, shut-down and the service.
  void StartUp();
  void RestoreSettings();
  void WriteBackupList();
  void StoreSettings();
  bool ServiceInstalled() const;
  bool ServiceRunning() const;
  // Stops the service, serving the window meanwhile; whether it ended up stopped.
  bool StopServiceAndWait();
  bool StartServiceAndWait();
  void ServiceStart();
  void ServiceStop();
  void ServiceInstall();
  void ServiceUninstall();
  // Runs the service program with `command`, then waits until the installed state changes.
  void RunServiceCommand(const char* command);
  void ExitAndStopService();
  void Exit();
  // Stops every job and waits for their workers.
  void StopJobsAndWait();
  // Writes the job list and lets go of its file: after this the window never writes it again.
  void HandOverJobList(bool write_first);
  void ShutDown();
  void UpdateServiceActions(bool running);

  // main_form_errors.cpp: the error catcher, its bug icon and the report.
  void CreateErrorCatcher();
  void UpdateBugIcon();
  void ErrorReportFinished(bool sent, const QString& error);

  // main_form_settings_windows.cpp: the windows the settings view opens.
  void EditArchivators();
  void EditDontZipExtensions();
  void EditSmtpSettings();
  void EditContactList();
  // The settings window of event `index`, opened on `page` (0 sound, 1 mail).
  void EditEvent(int index, int page);
  void ToggleEventFlag(int index, int flag);
  // Writes EventList.dat and shows the list again.
  void EventsChanged();
  // The mail and sound switches and the SMTP server take effect at once, not at the next start.
  void ApplyNotifySettings();

  // main_form_update.cpp: the update check and the language menu.
  void CheckForUpdateAtStart();
  void CheckForUpdateNow();
  void StartUpdateCheck(bool from_user);
  void UpdateCheckDone(const UpdateCheckResult& result, bool from_user);
  void OpenHistoryPage();
  void FillLanguageMenu();
  void ChooseLanguage(const QString& path);
  void Help();
  // The question about job logs of the older format, and the conversion when chosen.
  void AskAboutOldLogs();
  void About();

  UserDialogs& Dialogs() const;

  TFormContext Context;
  std::unique_ptr<UserDialogs> OwnDialogs;
  bramble::Settings FSettings;
  ProgramNotifyLists FNotify;
  std::unique_ptr<ServiceControl> Service;
  std::unique_ptr<TKeepFiles> KeepFiles1;
  MainLoop* Loop = nullptr;
  MainLoop::TimerId Timer1 = 0;

  TKeepFileStringGrid* Grid1 = nullptr;
  LastKeepActionsView* LastActions1 = nullptr;
  SettingsPanel* SettingsPanel1 = nullptr;
  // The job properties dialog, made once and reused for every job.
  TFormAttributes* FormAttributes = nullptr;
  QSplitter* JobSplitter = nullptr;
  QStackedWidget* Pages = nullptr;
  std::array<QToolButton*, kViewCount> ViewButtons{};
  std::array<QAction*, kViewCount> ViewActions{};
  QLabel* VersionLabel = nullptr;
  QToolButton* UpdateButton1 = nullptr;
  QAction* UpdateAction = nullptr;
  QProgressBar* Progress = nullptr;
  TErrorCatcher* ErrorCatcher1 = nullptr;
  QToolButton* BugButton = nullptr;
  QSystemTrayIcon* Tray = nullptr;
  QMenu* ListMenu = nullptr;
  QMenu* ViewMenu = nullptr;
  QMenu* ItemMenu = nullptr;
  QMenu* HelpMenu = nullptr;
  QMenu* LanguageMenu = nullptr;
  QMenu* TrayMenu = nullptr;
  QActionGroup* LanguageGroup = nullptr;

  bool FClosed = false;
  bool FClosing = false;
  bool FSystemShuttingDown = false;
  bool FExitAndStop = false;
  // The service took the jobs over: the list file is no longer the window's to write.
  bool FHandedOver = false;
  bool FLastActionsDirty = false;
  bool FServiceRunning = false;
  bool FShownOnce = false;
  int TrayAnimation = 0;
  std::thread FUpdateThread;
  std::shared_ptr<std::atomic<bool>> FAlive = std::make_shared<std::atomic<bool>>(true);
};

}  // namespace bramble
