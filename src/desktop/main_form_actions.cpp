// The main window's actions: each a named QAction with its caption, in the menus of the tool bar,
// the grid's tool bar and the tray; the option actions carry check marks of the selected job.

#include <QAction>
#include <QActionGroup>
#include <QMenu>

#include "desktop/main_form.h"
#include "desktop/ui_text.h"

namespace bramble {
namespace {

// The English caption is kept on the action, so that a language change can look it up again.
constexpr char kCaptionProperty[] = "englishCaption";

}  // namespace

// The object name is the key that the menus and UpdateJobChecks pass to Action() to find this
// action again. The English caption is stored as a property so that RetranslateActions can
// translate it again after a language change. Because the form is the parent, the action is one of
// the form's children, which is how RetranslateActions finds it.
QAction* TForm1::AddAction(const char* name, const char* caption, void (TForm1::*slot)()) {
  auto* action = new QAction(UiText(caption), this);
  action->setObjectName(name);
  action->setProperty(kCaptionProperty, QString::fromUtf8(caption));
  // A null slot leaves the action unconnected so the caller can attach its own lambda, as the view
  // actions and ActionShowEditor do. With the form as context object, Qt drops the connection when
  // the form is destroyed.
  if (slot) connect(action, &QAction::triggered, this, [this, slot] { (this->*slot)(); });
  return action;
}

// Qt flips a checkable action's mark before it emits triggered, so slots such as ShowDetailed read
// the new state with isChecked().
QAction* TForm1::AddCheckAction(const char* name, const char* caption, void (TForm1::*slot)()) {
  QAction* action = AddAction(name, caption, slot);
  action->setCheckable(true);
  return action;
}

// Every later lookup by name, in CreateMenus, UpdateJobChecks and the service code, depends on the
// actions made here, so StartUp calls this first.
void TForm1::CreateActions() {
  AddAction("ActionItemAdd", "Add Item...", &TForm1::ItemAdd);
  AddAction("ActionCopyForNewTask", "Duplicate job for new task", &TForm1::CopyForNewTask);
  AddAction("ActionItemDelete", "Delete Item", &TForm1::ItemDelete);
  AddAction("ActionProperties", "Properties...", &TForm1::Properties);
  AddAction("ActionStarted", "Start", &TForm1::StartJob);
  AddAction("ActionStopped", "Stop", &TForm1::StopJob);
  AddAction("ActionStartStopJob", "Start/Stop Job", &TForm1::StartStopJob);
  // A click flips the mark, but EnableDisableJob ends with UpdateJobChecks, so the mark then shows
  // the job's own Enabled value.
  AddCheckAction("ActionEnableDisableJob", "Enable/Hold Job", &TForm1::EnableDisableJob);
  AddAction("ActionDisabled", "Disable", &TForm1::DisableJob);
  AddAction("ActionStartAll", "Start All", &TForm1::StartAll);
  AddAction("ActionStopAll", "Stop All", &TForm1::StopAll);
  AddAction("ActionDisableAll", "Disable / Enable All", &TForm1::DisableAll);

  // A new QActionGroup is exclusive, so checking one of the three dates unchecks the other two.
  // UpdateJobChecks still sets each of them explicitly.
  auto* dates = new QActionGroup(this);
  dates->addAction(AddCheckAction("ActionDateCreation", "Date of Creation", &TForm1::DateCreation));
  dates->addAction(AddCheckAction("ActionDateLastAccess", "Date of the Last Access", &TForm1::DateLastAccess));
  dates->addAction(AddCheckAction("ActionDateLastWrite", "Date of the Last Write", &TForm1::DateLastWrite));
  AddCheckAction("ActionSetZiping", "Ziping files", &TForm1::ToggleZiping);
  AddCheckAction("ActionSetReadOnly", "Ignore ReadOnly", &TForm1::ToggleReadOnly);
  AddCheckAction("ActionSetSubFolders", "Including subfolders", &TForm1::ToggleSubFolders);
  AddCheckAction("ActionSetDeleteEmptyFolders", "Delete empty folders", &TForm1::ToggleDeleteEmptyFolders);
  AddCheckAction("ActionSetKeepSubfoldersStructure", "Save Subfolders structure",
                 &TForm1::ToggleKeepSubfoldersStructure);
  AddCheckAction("ActionSetPurgeIfAllOld", "Purge if ALL the files in the working folder are old.",
                 &TForm1::TogglePurgeIfAllOld);
  AddCheckAction("ActionTouchSourceFiles", "Touch Source files", &TForm1::ToggleTouchSourceFiles);
  AddCheckAction("ActionTouchDestFiles", "Touch Destination files", &TForm1::ToggleTouchDestFiles);

  AddCheckAction("ActionShowDetailed", "Show Detailed", &TForm1::ShowDetailed);
  // This starts checked to match the Last Keep Actions pane, which ToggleLastKeepActions hides or
  // shows from this mark.
  AddCheckAction("ActionViewLogKeepList", "Last Keep &Actions", &TForm1::ToggleLastKeepActions)->setChecked(true);
  // The two arrays are read by the same index v. Entry v becomes ViewActions[v] and calls
  // ShowView(TView(v)), so both arrays must follow the order of TView; for example, v = 2 is
  // "Settings".
  const char* view_names[kViewCount] = {"ActionViewKeepList", "ActionViewProgramLogs", "ActionViewSettings",
                                        "ActionViewStatistics", "ActionViewSchedule"};
  const char* view_captions[kViewCount] = {"Job List", "Logs", "Settings", "Statistics", "Schedule"};
  for (int v = 0; v < kViewCount; ++v) {
    QAction* action = AddAction(view_names[v], view_captions[v], nullptr);
    // v is captured by value, so each view action keeps its own index after the loop ends.
    connect(action, &QAction::triggered, this, [this, v] { ShowView(static_cast<TView>(v)); });
    ViewActions[static_cast<std::size_t>(v)] = action;
  }

  AddAction("ActionListNew", "New", &TForm1::ListNew);
  AddAction("ActionListLoad", "Load...", &TForm1::ListLoad);
  AddAction("ActionListSave", "Save...", &TForm1::ListSave);
  AddAction("ActionServiceStart", "&Start Service", &TForm1::ServiceStart);
  AddAction("ActionServiceStop", "S&top Service", &TForm1::ServiceStop);
  AddAction("ActionExit", "Exit", &TForm1::Exit);
  AddAction("ActionExitAndStop", "Exit and Stop Service", &TForm1::ExitAndStopService);
  // This action has no slot of its own. The lambda below applies the texts again and brings the
  // window to the front.
  AddAction("ActionShowEditor", "&Action Editor", nullptr);
  connect(Action("ActionShowEditor"), &QAction::triggered, this, [this] {
    ApplyTexts();
    BringToFront();
  });
  AddAction("ActionHelp", "Help", &TForm1::Help);
  AddAction("ActionHelpCheckForUpdate", "Check For Update", &TForm1::CheckForUpdateNow);
  AddAction("ActionAbout", "&About...", &TForm1::About);
}

// In each name list, an empty string stands for a separator: *name is '\0' only for "".
void TForm1::CreateMenus() {
  ListMenu = new QMenu(UiText("List"), this);
  ListMenu->setObjectName("ListMenu");
  for (const char* name : {"ActionListNew", "ActionListLoad", "ActionListSave", "", "ActionServiceStart",
                           "ActionServiceStop", "", "ActionExit", "ActionExitAndStop"}) {
    if (*name) ListMenu->addAction(Action(name)); else ListMenu->addSeparator();
  }
  ViewMenu = new QMenu(UiText("View"), this);
  ViewMenu->setObjectName("ViewMenu");
  // The View menu lists the views in ViewActions order, which is TView order.
  for (QAction* action : ViewActions) ViewMenu->addAction(action);
  ViewMenu->addSeparator();
  ViewMenu->addAction(Action("ActionShowDetailed"));
  ViewMenu->addAction(Action("ActionViewLogKeepList"));
  // The Language submenu is left empty here. StartUp fills it later through FillLanguageMenu.
  LanguageMenu = ViewMenu->addMenu(UiText("Language"));
  LanguageMenu->setObjectName("LanguageMenu");

  ItemMenu = new QMenu(UiText("Item"), this);
  ItemMenu->setObjectName("ItemMenu");
  for (const char* name : {"ActionItemAdd", "ActionCopyForNewTask", "ActionItemDelete", "ActionProperties", "",
                           "ActionStarted", "ActionStopped", "ActionStartStopJob", "ActionEnableDisableJob",
                           "ActionDisabled", "", "ActionStartAll", "ActionStopAll", "ActionDisableAll", "",
                           "ActionDateCreation", "ActionDateLastAccess", "ActionDateLastWrite", "",
                           "ActionSetZiping", "ActionSetReadOnly", "ActionSetSubFolders",
                           "ActionSetDeleteEmptyFolders", "ActionSetKeepSubfoldersStructure",
                           "ActionSetPurgeIfAllOld", "ActionTouchSourceFiles", "ActionTouchDestFiles"}) {
    if (*name) ItemMenu->addAction(Action(name)); else ItemMenu->addSeparator();
  }
  HelpMenu = new QMenu(UiText("Help"), this);
  HelpMenu->setObjectName("HelpMenu");
  HelpMenu->addAction(Action("ActionHelp"));
  HelpMenu->addAction(Action("ActionHelpCheckForUpdate"));
  HelpMenu->addSeparator();
  HelpMenu->addAction(Action("ActionAbout"));
}

// The check marks and the enabled state of the job actions follow the selected job.
void TForm1::UpdateJobChecks() {
  const TKeepFileItem* job = SelectedJob();
  const bool have = job != nullptr;
  // Only actions that need a selected job are listed here. Add, Start/Stop/Disable All and the
  // list, view and help actions stay enabled with no selection.
  for (const char* name : {"ActionCopyForNewTask", "ActionItemDelete", "ActionProperties", "ActionStarted",
                           "ActionStopped", "ActionStartStopJob", "ActionEnableDisableJob", "ActionDisabled",
                           "ActionDateCreation", "ActionDateLastAccess", "ActionDateLastWrite",
                           "ActionSetZiping", "ActionSetReadOnly", "ActionSetSubFolders",
                           "ActionSetDeleteEmptyFolders", "ActionSetKeepSubfoldersStructure",
                           "ActionSetPurgeIfAllOld", "ActionTouchSourceFiles", "ActionTouchDestFiles"}) {
    Action(name)->setEnabled(have);
  }
  // With no job, each option mark is cleared. Otherwise the mark comes from calling the
  // member-function getter on the job.
  const auto check = [this, job](const char* name, bool (TKeepFileItem::*flag)() const) {
    Action(name)->setChecked(job && (job->*flag)());
  };
  check("ActionSetZiping", &TKeepFileItem::Ziping);
  check("ActionSetReadOnly", &TKeepFileItem::IgnoreReadOnly);
  check("ActionSetSubFolders", &TKeepFileItem::IncludeSubFolders);
  check("ActionSetDeleteEmptyFolders", &TKeepFileItem::DeleteEmptyFolders);
  check("ActionSetKeepSubfoldersStructure", &TKeepFileItem::KeepSubfoldersStructure);
  check("ActionSetPurgeIfAllOld", &TKeepFileItem::PurgeIfAllOld);
  check("ActionTouchSourceFiles", &TKeepFileItem::TouchSourceFiles);
  check("ActionTouchDestFiles", &TKeepFileItem::TouchDestFiles);
  check("ActionEnableDisableJob", &TKeepFileItem::Enabled);
  // With no job the date is a value-initialised TFileTimeType. The `have &&` guards keep all three
  // date marks cleared, even if that zero value equals one of the enumerators.
  const TFileTimeType date = job ? job->FileDate() : TFileTimeType{};
  Action("ActionDateCreation")->setChecked(have && date == TFileTimeType::ftCreationTime);
  Action("ActionDateLastAccess")->setChecked(have && date == TFileTimeType::ftLastAccessTime);
  Action("ActionDateLastWrite")->setChecked(have && date == TFileTimeType::ftLastWriteTime);
}

// Every action shows the current language's caption again.
void TForm1::RetranslateActions() {
  // findChildren searches the whole tree of children. Only actions that carry the caption
  // property, meaning those made by AddAction, are re-captioned; any others keep their text.
  for (QAction* action : findChildren<QAction*>()) {
    const QVariant caption = action->property(kCaptionProperty);
    if (caption.isValid()) action->setText(UiText(caption.toString().toStdString()));
  }
  // The menus carry no caption property, so their English titles are repeated here and must match
  // the ones used in CreateMenus.
  ListMenu->setTitle(UiText("List"));
  ViewMenu->setTitle(UiText("View"));
  ItemMenu->setTitle(UiText("Item"));
  HelpMenu->setTitle(UiText("Help"));
  LanguageMenu->setTitle(UiText("Language"));
}

}  // namespace bramble
