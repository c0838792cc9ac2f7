/*
 * Lays out the main window: a stack of pages in TView order, switched through a column of view
 * buttons, a tool bar with the menus as pop-up buttons, the update button and the version label,
 * plus a busy bar in the status bar. ShowView prepares the Logs, Statistics and Schedule panels
 * before showing their page, then disables the action of the view now shown. Minimizing hides the
 * window to the tray when a tray exists, and the tray icon brings it back. Closing and destruction
 * both reach ShutDown, which FClosed keeps from running twice.
 */
#include "desktop/main_form.h"

#include "desktop/job_properties_dialog.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/control/process_main_loop.h"
#include "core/editor/log_conversion_answer.h"
#include "desktop/keep_file_string_grid.h"
#include "desktop/language_switch.h"
#include "desktop/last_keep_actions_view.h"
#include "desktop/logs_panel.h"
#include "desktop/schedule_panel.h"
#include "desktop/statistics_panel.h"
#include "desktop/settings_panel.h"
#include "desktop/ui_text.h"
#include "desktop/user_dialogs.h"
#include "platform/service/service_control.h"

namespace bramble {
namespace {

// Indexed by TView and translated through UiText in ApplyTexts.
constexpr const char* kViewTitles[TForm1::kViewCount] = {"Job List", "Logs", "Settings",
                                                         "Statistics", "Schedule"};

}  // namespace

// Own message-box dialogs are made only when the context supplies none. Dialogs() picks between
// the two.
TForm1::TForm1(TFormContext context, QWidget* parent)
    : QMainWindow(parent), Context(std::move(context)), Loop(GetMainLoop()) {
  if (!Context.dialogs) OwnDialogs = std::make_unique<MessageBoxDialogs>(this);
  LanguageSwitch::Instance().NameStandardButtons();
  setObjectName("Form1");
  StartUp();
}

// Clearing FAlive before the join tells the update thread's posted work that the window is gone.
// ShutDown runs here only if closeEvent has not already run it.
TForm1::~TForm1() {
  FAlive->store(false);
  if (FUpdateThread.joinable()) FUpdateThread.join();
  if (!FClosed) ShutDown();
}

UserDialogs& TForm1::Dialogs() const { return Context.dialogs ? *Context.dialogs : *OwnDialogs; }

// The pages must be added in TView order, because ShowView and CurrentView use the view as the
// page index. ViewActions must already exist when the view buttons take them as default actions.
void TForm1::CreateLayout() {
  resize(900, 600);
  Pages = new QStackedWidget;
  Pages->addWidget(CreateJobListPage());
  // Called anew each time the Logs page needs it, so it follows the current settings and job list.
  // For example, two jobs where only the second has a destination give 2 WorkFolders and 3
  // Folders. With KeepFiles1 null, both lists stay empty.
  Pages->addWidget(new LogsPanel(*Loop, Dialogs(), [this] {
    TLogSource source{LogSettingsFrom(FSettings), {}, {}, nullptr};
    for (int i = 0; KeepFiles1 && i < KeepFiles1->Items().Count(); ++i) {
      const TKeepFileItem& job = KeepFiles1->Items()[i];
      source.WorkFolders.push_back(job.StartFolder());
      source.Folders.push_back(job.StartFolder());
      if (!job.Destination().empty()) source.Folders.push_back(job.Destination());
    }
    return source;
  }));
  SettingsPanel1 = new SettingsPanel;
  FormAttributes = new TFormAttributes(this);
  // The dialog keeps a pointer into FSettings, so later changes to the formatters reach it without
  // being set again.
  FormAttributes->SetFormatters(&FSettings.FileNameFormatters);
  FormAttributes->SetDialogs(&Dialogs());
  Pages->addWidget(SettingsPanel1);
  Pages->addWidget(new StatisticsPanel(MakeViewContext()));
  Pages->addWidget(new SchedulePanel(MakeViewContext()));

  // The column of view buttons beside the pages.
  auto* buttons = new QWidget;
  buttons->setObjectName("ViewButtons");
  auto* button_layout = new QVBoxLayout(buttons);
  for (int v = 0; v < kViewCount; ++v) {
    auto* button = new QToolButton(buttons);
    button->setObjectName(QString("ViewButton%1").arg(v));
    button->setDefaultAction(ViewActions[static_cast<std::size_t>(v)]);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button_layout->addWidget(button);
    ViewButtons[static_cast<std::size_t>(v)] = button;
  }
  button_layout->addStretch();

  auto* central = new QWidget;
  auto* layout = new QHBoxLayout(central);
  layout->addWidget(buttons);
  layout->addWidget(Pages, 1);
  setCentralWidget(central);

  auto* tool_bar = addToolBar("Menu");
  tool_bar->setObjectName("MenuToolBar");
  tool_bar->setMovable(false);
  for (QMenu* menu : {ListMenu, ViewMenu, ItemMenu, HelpMenu}) {
    auto* button = new QToolButton(tool_bar);
    button->setObjectName(menu->objectName() + "Button");
    button->setDefaultAction(menu->menuAction());
    button->setPopupMode(QToolButton::InstantPopup);
    tool_bar->addWidget(button);
  }
  UpdateButton1 = new QToolButton(tool_bar);
  UpdateButton1->setObjectName("UpdateButton");
  UpdateButton1->setIcon(QIcon(":/icons/bramble.svg"));
  connect(UpdateButton1, &QToolButton::clicked, this, [this] { OpenHistoryPage(); });
  UpdateAction = tool_bar->addWidget(UpdateButton1);
  // Hidden until an update check makes it visible.
  UpdateAction->setVisible(false);
  auto* spacer = new QWidget(tool_bar);
  spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  tool_bar->addWidget(spacer);
  VersionLabel = new QLabel(QString::fromStdString(VersionLabelText()), tool_bar);
  VersionLabel->setObjectName("VersionLabel");
  tool_bar->addWidget(VersionLabel);

  Progress = new QProgressBar;
  Progress->setObjectName("Progress");
  // A range of 0 to 0 makes the bar a busy indicator with no percentage.
  Progress->setRange(0, 0);
  Progress->setMaximumWidth(200);
  Progress->hide();
  statusBar()->addPermanentWidget(Progress);
  ShowView(kViewJobList);
}

// A vertical splitter with the kept list, its tool bar and the grid above, and the last keep
// actions below. The grid's signals lead into the same job handlers as the menu actions.
QWidget* TForm1::CreateJobListPage() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  JobSplitter = new QSplitter(Qt::Vertical, page);
  JobSplitter->setObjectName("JobSplitter");

  auto* kept = new QWidget;
  auto* kept_layout = new QVBoxLayout(kept);
  kept_layout->setContentsMargins(0, 0, 0, 0);
  auto* kept_title = new QLabel(UiText("Kept List"), kept);
  kept_title->setObjectName("KeptListTitle");
  kept_layout->addWidget(kept_title);
  auto* grid_tools = new QToolBar(kept);
  grid_tools->setObjectName("GridToolBar");
  for (const char* name : {"ActionItemAdd", "ActionItemDelete", "ActionProperties",
                           "ActionStartStopJob", "ActionEnableDisableJob"}) {
    grid_tools->addAction(Action(name));
  }
  kept_layout->addWidget(grid_tools);
  Grid1 = new TKeepFileStringGrid(*KeepFiles1, kept);
  Grid1->setObjectName("KeepFileStringGrid");
  kept_layout->addWidget(Grid1);
  JobSplitter->addWidget(kept);

  auto* last = new QWidget;
  last->setObjectName("LastKeepActionPane");
  auto* last_layout = new QVBoxLayout(last);
  last_layout->setContentsMargins(0, 0, 0, 0);
  auto* last_title = new QLabel(UiText("Last Keep Action"), last);
  last_title->setObjectName("LastKeepActionTitle");
  last_layout->addWidget(last_title);
  LastActions1 = new LastKeepActionsView(last);
  LastActions1->setObjectName("LastKeepActions");
  last_layout->addWidget(LastActions1);
  JobSplitter->addWidget(last);
  layout->addWidget(JobSplitter);

  connect(Grid1, &TKeepFileStringGrid::CurrentRowChanged, this, [this](int) { SelectionChanged(); });
  connect(Grid1, &TKeepFileStringGrid::EditRequested, this,
          [this](int row) { EditRow(row, TEditOrigin::kDoubleClick); });
  connect(Grid1, &TKeepFileStringGrid::AddRequested, this, [this] { NewJob(nullptr); });
  connect(Grid1, &TKeepFileStringGrid::StartStopRequested, this, [this](int row) { StartStopRow(row); });
  return page;
}

// The icon is shown only when the system has a tray. A click or double-click brings the window to
// the front.
void TForm1::CreateTrayIcon() {
  TrayMenu = new QMenu(this);
  TrayMenu->setObjectName("TrayMenu");
  TrayMenu->addAction(Action("ActionAbout"));
  TrayMenu->addAction(Action("ActionShowEditor"));
  TrayMenu->addSeparator();
  TrayMenu->addAction(Action("ActionExit"));
  TrayMenu->addAction(Action("ActionExitAndStop"));
  Tray = new QSystemTrayIcon(QIcon(":/icons/bramble.svg"), this);
  Tray->setObjectName("TrayIcon");
  Tray->setToolTip(UiText("Bramble Sweeper"));
  Tray->setContextMenu(TrayMenu);
  connect(Tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
    if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick) BringToFront();
  });
  if (QSystemTrayIcon::isSystemTrayAvailable()) Tray->show();
}

QAction* TForm1::Action(const char* name) const { return findChild<QAction*>(name); }

// This cast holds only while pages stay in TView order.
TForm1::TView TForm1::CurrentView() const { return static_cast<TView>(Pages->currentIndex()); }

ViewContext TForm1::MakeViewContext() {
  ViewContext context;
  context.loop = Loop;
  context.dialogs = &Dialogs();
  context.jobs = [this] { return KeepFiles1.get(); };
  context.settings = [this]() -> const bramble::Settings& { return FSettings; };
  context.selected_row = [this] { return SelectedRow(); };
  // An edit like any other from a command (held meanwhile, event 517), opened on the dialog's
  // last page, the schedule.
  context.edit_schedule = [this](TKeepFileItem& job) {
    return EditExistingJob(job, TEditOrigin::kCommand, FormAttributes->Pages()->count() - 1) !=
           TEditResult::kCancel;
  };
  return context;
}

// Filling the job filter here means jobs added since the last visit appear in it.
void TForm1::ShowView(TView view) {
  // The job filter of the Logs view follows the job list each time the view opens.
  if (auto* logs = findChild<LogsPanel*>(); logs && view == kViewLogs) logs->FillJobFilter();
  if (auto* statistics = findChild<StatisticsPanel*>(); statistics && view == kViewStatistics) {
    statistics->Activate();
  }
  if (auto* schedule = findChild<SchedulePanel*>(); schedule && view == kViewSchedule) {
    schedule->Activate();
  }
  Pages->setCurrentIndex(view);
  UpdateViewButtons();
}

// The current view's action is disabled, so its button cannot reopen the page already shown.
void TForm1::UpdateViewButtons() {
  const int current = Pages->currentIndex();
  for (int v = 0; v < kViewCount; ++v) {
    ViewActions[static_cast<std::size_t>(v)]->setEnabled(v != current);
  }
}

// Does nothing after shut-down. Otherwise it clears the minimized state before showing and raising
// the window.
void TForm1::BringToFront() {
  if (FClosed) return;
  setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
  show();
  raise();
  activateWindow();
}

void TForm1::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  // Minimized, the window lives on in the tray; without a tray it stays in the task bar.
  if (event->type() == QEvent::WindowStateChange && isMinimized() &&
      QSystemTrayIcon::isSystemTrayAvailable()) {
    // Deferred to the next loop turn, so the hide happens after the state change has been fully
    // handled.
    QTimer::singleShot(0, this, [this] { hide(); });
  }
}

void TForm1::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Runs only on the first showing, and not after shut-down.
  if (FShownOnce || FClosed) return;
  FShownOnce = true;
  // A service started since the window was made gives the jobs back now, with its errors shown.
  if (ServiceRunning() && !StopServiceAndWait()) Dialogs().Warn(UiText("Service is not stopped."));
  // Asked once the window is up, not from inside its showing.
  if (AsksAboutOldLogsAtStart(FSettings)) QTimer::singleShot(0, this, [this] { AskAboutOldLogs(); });
}

// The close is always accepted. ShutDown runs only the first time.
void TForm1::closeEvent(QCloseEvent* event) {
  if (!FClosed) ShutDown();
  event->accept();
}

// Re-reads every caption through UiText after a language change, including those of the child
// panels that exist.
void TForm1::ApplyTexts() {
  setWindowTitle(UiText("Bramble Sweeper - Action Editor"));
  for (int v = 0; v < kViewCount; ++v) {
    ViewActions[static_cast<std::size_t>(v)]->setText(UiText(kViewTitles[v]));
  }
  RetranslateActions();
  if (LastActions1) LastActions1->ApplyTexts();
  if (auto* logs = findChild<LogsPanel*>()) logs->ApplyTexts();
  if (auto* statistics = findChild<StatisticsPanel*>()) statistics->ApplyTexts();
  if (Tray) Tray->setToolTip(UiText("Bramble Sweeper"));
}

}  // namespace bramble
