// The five pages of the job properties dialog: controls and their layout only.
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "desktop/job_properties_dialog.h"
#include "desktop/ui_text.h"

namespace bramble {

namespace {

// Sets the Qt object name and hands back the same pointer, so a control can be created, named and
// stored in a member in one expression. The name is what a `findChild` lookup by name matches.
template <class W>
W* Named(W* widget, const char* name) {
  // Names are plain ASCII literals, so a Latin-1 conversion is enough.
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

// The caption goes through UiText, so the checkbox starts in the language in force when the page
// is built.
QCheckBox* Check(const char* text, const char* name) {
  return Named(new QCheckBox(UiText(text)), name);
}

// Gives a word-wrapped note label in its own text colour that starts hidden. Nothing in this file
// shows it or, for "DestinationNote" and "FormatterNote", gives it text.
QLabel* Note(const char* name) {
  QLabel* label = Named(new QLabel, name);
  label->setWordWrap(true);
  label->setStyleSheet("color: #B00000");
  label->hide();
  return label;
}

// A folder edit with a button that opens Qt's folder chooser on it.
QWidget* FolderRow(QLineEdit*& edit, const char* name, QWidget* parent) {
  auto* row = new QWidget;
  auto* layout = new QHBoxLayout(row);
  // Zero margins let the edit and button line up with the other controls of the enclosing group
  // box.
  layout->setContentsMargins(0, 0, 0, 0);
  edit = Named(new QLineEdit, name);
  // The button's name is derived from the edit's name; for example "WorkFolder" gives
  // "WorkFolderBrowse". The temporary string lives until the end of the full expression, and
  // `Named` has copied it into a QString by then.
  auto* browse = Named(new QPushButton("..."), (std::string(name) + "Browse").c_str());
  browse->setMaximumWidth(32);
  // The lambda captures this plain pointer, not the `edit` reference, which refers to the caller's
  // variable.
  QLineEdit* target = edit;
  QObject::connect(browse, &QPushButton::clicked, parent, [target, parent] {
    // The chooser opens at the folder currently typed in the edit.
    const QString folder = QFileDialog::getExistingDirectory(parent, QString(), target->text());
    // A cancelled chooser returns an empty string, so cancelling keeps the old text.
    if (!folder.isEmpty()) target->setText(folder);
  });
  layout->addWidget(edit);
  layout->addWidget(browse);
  return row;
}

}  // namespace

// Builds the settings page and sets the member pointers to its controls. From top to bottom: the
// description, the working folder, one radio button per action (with the move and copy
// destinations placed right under their buttons), the keep time, the date used for each file, and
// a hidden mask edit.
QWidget* TFormAttributes::BuildSettingsPage() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(new QLabel(UiText("Description")));
  layout->addWidget(EditDescription = Named(new QLineEdit, "Description"));
  // The '|' marks in the text separate the tooltip's lines.
  EditDescription->setToolTip(UiLines(
      "Describe the task. |This Description will be show in the properties |of Working Folder in "
      "the Windows Explorer."));

  auto* folder = new QGroupBox(UiText("Select the working folder"));
  (new QVBoxLayout(folder))->addWidget(FolderRow(EditFolder, "WorkFolder", this));
  EditFolder->setToolTip(UiLines(
      "This folder used as a START folder. |To Include/Exclude files and sub folders |use the "
      "\"Include/Exclude\" tab."));
  layout->addWidget(folder);

  auto* dest = new QGroupBox(UiText("Destination"));
  auto* dest_layout = new QVBoxLayout(dest);
  // The order of this table is the order of `RadioAction`. Index 2 (move) and index 3 (copy) are
  // the ones that get destination rows below them in the loop.
  static constexpr const char* kActions[] = {
      "Delete old files immediately",
      "Delete old files and move them in Recycle Bin",
      "Move old files to folder: ",
      "Copy old files to folder: ",
      "Archiving. Make an archive at the working folder and delete original file",
      "Report. Found old files without actions. See results in logs"};
  static constexpr const char* kActionNames[] = {"ActionDelete", "ActionRecycleBin",
                                                 "ActionMove",   "ActionCopy",
                                                 "ActionArchive", "ActionReport"};
  // Both tables hold six entries, so `RadioAction` may not have more than six elements.
  for (std::size_t i = 0; i < RadioAction.size(); ++i) {
    RadioAction[i] = Named(new QRadioButton(UiText(kActions[i])), kActionNames[i]);
    dest_layout->addWidget(RadioAction[i]);
    // Placing the folder row right after its radio button keeps each destination next to the
    // action it belongs to.
    if (i == 2) dest_layout->addWidget(FolderRow(EditMoveDestination, "MoveDestination", this));
    if (i == 3) dest_layout->addWidget(FolderRow(EditCopyDestination, "CopyDestination", this));
  }
  // Both edits exist only after the loop above, where `FolderRow` sets them, so this step has to
  // come after it.
  for (QLineEdit* destination : {EditMoveDestination, EditCopyDestination}) {
    destination->setToolTip(UiLines(
        "Select the folder or left the path as empty. |In this case the destination path will be "
        "|calculated by formatter. |(See Additional -> Keep files in format)"));
  }
  // The note sits at the bottom of the destination group and stays hidden here.
  dest_layout->addWidget(LabelDestinationNote = Note("DestinationNote"));
  layout->addWidget(dest);

  auto* keep = new QGroupBox(UiText("Select the keep time"));
  auto* keep_layout = new QHBoxLayout(keep);
  SpinKeep = Named(new QSpinBox, "KeepValue");
  // The lower bound of 1 means a keep time of zero can't be entered.
  SpinKeep->setRange(1, kKeepTimeMaxValue);
  ComboKeepUnit = Named(new QComboBox, "KeepUnit");
  // Each item's data holds the unit's integer value, so the chosen unit can be read back with
  // `currentData` whatever the translated text says. For example, choosing the third entry gives
  // `static_cast<int>(TKeepTimeUnit::kDays)`.
  for (auto unit : {TKeepTimeUnit::kMinutes, TKeepTimeUnit::kHours, TKeepTimeUnit::kDays,
                    TKeepTimeUnit::kWeeks, TKeepTimeUnit::kMonths, TKeepTimeUnit::kYears}) {
    ComboKeepUnit->addItem(UiText(KeepTimeUnitName(unit)), static_cast<int>(unit));
  }
  keep_layout->addWidget(SpinKeep);
  keep_layout->addWidget(ComboKeepUnit);
  keep_layout->addStretch();
  layout->addWidget(keep);

  auto* date = new QGroupBox(UiText("Use following date for each file"));
  auto* date_layout = new QHBoxLayout(date);
  static constexpr const char* kDates[] = {"Creation", "Modification", "Last Access"};
  static constexpr const char* kDateNames[] = {"DateCreation", "DateModification",
                                               "DateLastAccess"};
  // There are three captions and three names, so `RadioDate` may not have more than three
  // elements.
  for (std::size_t i = 0; i < RadioDate.size(); ++i) {
    RadioDate[i] = Named(new QRadioButton(UiText(kDates[i])), kDateNames[i]);
    date_layout->addWidget(RadioDate[i]);
  }
  layout->addWidget(date);
  // The mask is kept with the job but edited through the include list; the edit stays hidden.
  EditMask = Named(new QLineEdit, "Mask");
  EditMask->hide();
  // Adding the hidden edit to the layout still makes the page its parent, so it is deleted with
  // the page.
  layout->addWidget(EditMask);
  // The stretch keeps the groups packed at the top when the page is taller than they need.
  layout->addStretch();
  return page;
}

// Builds the page of extra options: checkboxes, two touch rows with their own time checkboxes, the
// copy/move naming group with its notes, and the priority slider. It also connects the "Add
// format" button.
QWidget* TFormAttributes::BuildAdditionalPage() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(CheckSubfolders = Check("Include Subdirectories", "IncludeSubdirectories"));
  layout->addWidget(CheckDeleteEmpty = Check("Delete Empty Folders", "DeleteEmptyFolders"));
  layout->addWidget(CheckReadOnly = Check("Ignore ReadOnly attribute", "IgnoreReadOnly"));
  layout->addWidget(CheckKeepStructure = Check("Keep Subfolders structure", "KeepStructure"));
  CheckKeepStructure->setToolTip(UiLines(
      "If this option unselected, the program does not stores the subfolders structure. |All files "
      "move/copy to the ONE FOLDER (without subfolders)|and files with the same name may be "
      "rewritten each other."));
  // The note goes directly under the keep-structure checkbox. Its text is fixed here, but it stays
  // hidden.
  layout->addWidget(LabelKeepStructureNote = Note("KeepStructureNote"));
  LabelKeepStructureNote->setText(
      UiText("Without the subfolders structure files of the same name overwrite each other."));
  layout->addWidget(CheckPurgeAllOld =
                        Check("Purge if all files in the job folder is old.", "PurgeIfAllOld"));
  layout->addWidget(CheckZip = Check("Zip files when copy/move/archiving", "Zip"));

  // The three captions match the three elements of each touch row's `std::array`.
  static constexpr const char* kTimes[] = {"Creation", "Last Access", "Last Write"};
  // Builds one row: the main checkbox, then one checkbox per time kind. Each is named after the
  // row plus its index; for example "TouchDest" gives "TouchDest0" (Creation), "TouchDest1" (Last
  // Access) and "TouchDest2" (Last Write). The lambda captures the page layout by reference and
  // adds the row to it.
  auto touch_row = [&](QCheckBox*& box, std::array<QCheckBox*, 3>& times, const char* text,
                       const char* name) {
    // The row layout has no parent until `addLayout` below adopts it into the page layout.
    auto* row = new QHBoxLayout;
    row->addWidget(box = Check(text, name));
    for (std::size_t i = 0; i < times.size(); ++i) {
      times[i] = Named(new QCheckBox(UiText(kTimes[i])),
                       (std::string(name) + std::to_string(i)).c_str());
      row->addWidget(times[i]);
    }
    row->addStretch();
    layout->addLayout(row);
  };
  touch_row(CheckTouchSource, TouchSourceTimes, "Touch found Source files (set time to Now)",
            "TouchSource");
  touch_row(CheckTouchDest, TouchDestTimes, "Touch Destination files (set time to Now)",
            "TouchDest");

  auto* mode = new QGroupBox(UiText("Copy / Move / Archiving mode:"));
  // The grid has three columns: row 0 holds the label, the format combo and its button. Rows 1 to
  // 5 each span all three columns.
  auto* mode_layout = new QGridLayout(mode);
  mode_layout->addWidget(new QLabel(UiText("Keep files in format:")), 0, 0);
  mode_layout->addWidget(ComboFormatter = Named(new QComboBox, "Formatter"), 0, 1);
  mode_layout->addWidget(ButtonAddFormat = Named(new QPushButton(UiText("Add format")),
                                                 "AddFormat"),
                         0, 2);
  mode_layout->addWidget(LabelFormatterNote = Note("FormatterNote"), 1, 0, 1, 3);
  mode_layout->addWidget(
      new QLabel(UiText("If file name of creating file already exists, then:")), 2, 0, 1, 3);
  mode_layout->addWidget(RadioRewrite = Named(new QRadioButton(UiText("Rewrite existing file")),
                                              "Rewrite"),
                         3, 0, 1, 3);
  mode_layout->addWidget(
      RadioNewName = Named(
          new QRadioButton(UiText("Create a new file with name: FileName_Number.extension")),
          "NewName"),
      4, 0, 1, 3);
  mode_layout->addWidget(LabelNewNameNote = Note("NewNameNote"), 5, 0, 1, 3);
  // As with the other notes, the text is set here but the label stays hidden.
  LabelNewNameNote->setText(UiLines("This option works only |if the files are different."));
  layout->addWidget(mode);

  auto* priority = new QGroupBox(UiText("Process priority"));
  auto* priority_layout = new QGridLayout(priority);
  SliderPriority = Named(new QSlider(Qt::Horizontal), "Priority");
  // The range gives seven positions, 0 to 6. The three labels below mark only the left end, the
  // middle and the right end.
  SliderPriority->setRange(0, 6);
  // A page step of 1 makes a click on the groove move the slider a single position.
  SliderPriority->setPageStep(1);
  SliderPriority->setTickPosition(QSlider::TicksBelow);
  priority_layout->addWidget(SliderPriority, 0, 0, 1, 3);
  priority_layout->addWidget(new QLabel(UiText("Idle")), 1, 0, Qt::AlignLeft);
  priority_layout->addWidget(new QLabel(UiText("Normal")), 1, 1, Qt::AlignHCenter);
  priority_layout->addWidget(new QLabel(UiText("Time Critical")), 1, 2, Qt::AlignRight);
  layout->addWidget(priority);
  layout->addStretch();
  // With `this` as the context, the connection ends when the dialog is destroyed.
  connect(ButtonAddFormat, &QPushButton::clicked, this, [this] { AddFormat(); });
  return page;
}

// Builds a list with Add, Delete and Clear buttons. `list` is an out-parameter set to the new list
// widget, and the buttons are named after it; for example "IncludeList" gives "IncludeListAdd",
// "IncludeListDelete" and "IncludeListClear". `folders` makes Add open a folder chooser instead of
// asking for a mask, which is prefilled with "*.*".
QWidget* TFormAttributes::BuildMaskList(QListWidget*& list, const QString& name, bool folders) {
  auto* box = new QWidget;
  auto* layout = new QHBoxLayout(box);
  list = new QListWidget;
  list->setObjectName(name);
  auto* buttons = new QVBoxLayout;
  auto* add = new QPushButton(UiText("Add"));
  auto* remove = new QPushButton(UiText("Delete"));
  auto* clear = new QPushButton(UiText("Clear"));
  add->setObjectName(name + "Add");
  remove->setObjectName(name + "Delete");
  clear->setObjectName(name + "Clear");
  for (QPushButton* b : {add, remove, clear}) buttons->addWidget(b);
  buttons->addStretch();
  layout->addWidget(list);
  layout->addLayout(buttons);
  // The slots capture this copy of the pointer rather than the reference parameter.
  QListWidget* target = list;
  connect(add, &QPushButton::clicked, this, [this, target, folders] {
    const QString entry =
        folders ? QFileDialog::getExistingDirectory(this)
                : QInputDialog::getText(this, UiText("Add"), UiText("Mask"), QLineEdit::Normal,
                                        "*.*");
    // Surrounding spaces are trimmed. A cancelled dialog or a blank entry yields an empty string
    // and adds nothing.
    if (!entry.trimmed().isEmpty()) target->addItem(entry.trimmed());
  });
  // Deleting a list item removes it from its list. With no current item this deletes a null
  // pointer, which does nothing.
  connect(remove, &QPushButton::clicked, this, [target] { delete target->currentItem(); });
  connect(clear, &QPushButton::clicked, target, &QListWidget::clear);
  return box;
}

// The tab widget itself is the page, and it is also stored in `IncludePages`. It has three mask
// lists; only the empty-folder list uses the folder chooser, the other two take typed masks.
QWidget* TFormAttributes::BuildIncludePage() {
  IncludePages = Named(new QTabWidget, "IncludePages");
  auto* include = new QWidget;
  auto* include_layout = new QVBoxLayout(include);
  include_layout->addWidget(BuildMaskList(ListInclude, "IncludeList", false));
  include_layout->addWidget(CheckLogIncluded =
                                Check("Add report to the Log file about 'Including'.", "LogIncluded"));
  include_layout->addWidget(CheckLogNotIncluded = Check(
                                "Add report to the Log file about 'Not Including'.", "LogNotIncluded"));
  include_layout->addWidget(LabelLogNote = Note("LogNote"));
  // The log-growth note gets its text now but stays hidden like the others.
  LabelLogNote->setText(UiText("Reports of every file make the log file grow fast."));
  IncludePages->addTab(include, UiText("Include"));

  auto* ignore = new QWidget;
  auto* ignore_layout = new QVBoxLayout(ignore);
  ignore_layout->addWidget(BuildMaskList(ListIgnore, "IgnoreList", false));
  ignore_layout->addWidget(CheckLogIgnored =
                               Check("Add report to the Log file about 'Exclude'.", "LogIgnored"));
  IncludePages->addTab(ignore, UiText("Exclude (Ignore)"));

  auto* empty = new QWidget;
  auto* empty_layout = new QVBoxLayout(empty);
  empty_layout->addWidget(BuildMaskList(ListEmptyFolders, "EmptyFolderList", true));
  empty_layout->addWidget(CheckRecreateEmpty = Check(
                              "Recreate the ignored Empty folders, if somebody deleted theirs",
                              "RecreateEmptyFolders"));
  IncludePages->addTab(empty, UiText("Ignore Empty Folders"));
  return IncludePages;
}

// Builds the shortcut page: the shortcut options, the URL row, a read-only example table and the
// help-file group.
QWidget* TFormAttributes::BuildShortcutPage() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(CheckShortcut = Check(
                        "Create Shortcut in the work folder instead of the moved file", "Shortcut"));
  layout->addWidget(CheckDeleteBadShortcut = Check(
                        "Delete Shortcut, if the moved file was deleted from archive folder",
                        "DeleteBadShortcut"));
  layout->addWidget(CheckShortcutFolder = Check(
                        "Create Shortcut only for the folder where the file was moved",
                        "ShortcutFolder"));
  auto* url_row = new QHBoxLayout;
  url_row->addWidget(CheckShortcutURL =
                         Check("Change the path of the moved file to URL", "ShortcutURL"));
  url_row->addWidget(EditURL = Named(new QLineEdit, "URL"));
  layout->addLayout(url_row);
  // The example table is a 4 by 3 read-only grid with both headers hidden and the last column
  // stretched to the remaining width.
  GridExample = Named(new QTableWidget(4, 3), "ShortcutExample");
  GridExample->horizontalHeader()->hide();
  GridExample->verticalHeader()->hide();
  GridExample->setEditTriggers(QAbstractItemView::NoEditTriggers);
  GridExample->horizontalHeader()->setStretchLastSection(true);
  static constexpr const char* kHeads[2][3] = {{"Source", "File name", "Destination"},
                                               {"Result", "Shortcut name", "Shortcut URL"}};
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 3; ++c) {
      // Even rows hold bold captions: row 0 uses `kHeads[0]` and row 2 uses `kHeads[1]`, since `r
      // / 2` is 0 or 1. Odd rows 1 and 3 start as empty cells.
      auto* item = new QTableWidgetItem(r % 2 == 0 ? UiText(kHeads[r / 2][c]) : QString());
      if (r % 2 == 0) {
        QFont font = item->font();
        font.setBold(true);
        item->setFont(font);
      }
      GridExample->setItem(r, c, item);
    }
  }
  layout->addWidget(GridExample);

  auto* help = new QGroupBox(UiText("Help file in the work folder"));
  auto* help_layout = new QVBoxLayout(help);
  help_layout->addWidget(CheckHelpFile = Check(
                             "Create Help-file \"Where are my old files?\" in the work folder",
                             "HelpFile"));
  help_layout->addWidget(EditHelpName = Named(new QLineEdit, "HelpFileName"));
  help_layout->addWidget(MemoHelpText = Named(new QPlainTextEdit, "HelpFileText"));
  layout->addWidget(help);
  return page;
}

// Builds the schedule page: a checkbox per weekday, the choice between "at a time" and "every
// interval", the Scan Now button, and four caption/value label pairs.
QWidget* TFormAttributes::BuildSchedulePage() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  auto* days = new QHBoxLayout;
  // Each short day name is both the checkbox caption and its object name. The seven entries bound
  // the size of `CheckDays`.
  static constexpr const char* kDays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
  for (std::size_t i = 0; i < CheckDays.size(); ++i) {
    CheckDays[i] = Check(kDays[i], kDays[i]);
    days->addWidget(CheckDays[i]);
  }
  days->addStretch();
  layout->addLayout(days);

  auto* at = new QHBoxLayout;
  at->addWidget(RadioAt = Named(new QRadioButton(UiText("Purge at the ")), "PurgeAt"));
  // The edit starts at "12:00". A maximum length of 5 fits the "HH:MM" form, but nothing here
  // checks what is typed.
  at->addWidget(EditTime = Named(new QLineEdit("12:00"), "Time"));
  EditTime->setMaxLength(5);
  EditTime->setMaximumWidth(70);
  at->addStretch();
  layout->addLayout(at);

  auto* every = new QHBoxLayout;
  every->addWidget(RadioEvery = Named(new QRadioButton(UiText("Purge every")), "PurgeEvery"));
  every->addWidget(SliderEvery = Named(new QSlider(Qt::Horizontal), "Every"));
  // The interval runs from 1 to 120. `LabelEvery` starts with no text.
  SliderEvery->setRange(1, 120);
  every->addWidget(LabelEvery = Named(new QLabel, "EveryValue"));
  every->addWidget(ComboEveryUnit = Named(new QComboBox, "EveryUnit"));
  // Index 0 is minutes and index 1 is hours. These items carry no item data, so their position is
  // their meaning.
  ComboEveryUnit->addItem(UiText("minutes"));
  ComboEveryUnit->addItem(UiText("hours"));
  layout->addLayout(every);

  layout->addWidget(ButtonScanNow = Named(new QPushButton(UiText("Scan Now!")), "ScanNow"));
  auto* lines = new QGridLayout;
  const char* kLines[] = {"Last schedule scan:", "Current time:", "Next schedule scan:",
                          "Keep time for old files:"};
  // These are pointers to the member pointers, so the loop below can assign `LabelLastScan` and
  // the others through `*values[i]`.
  QLabel** values[] = {&LabelLastScan, &LabelCurrentTime, &LabelNextScan, &LabelKeepTime};
  const char* kNames[] = {"LastScan", "CurrentTime", "NextScan", "KeepTime"};
  // The three tables are parallel and each has four entries. Row i gets caption i in column 0 and
  // its value label in column 1.
  for (int i = 0; i < 4; ++i) {
    lines->addWidget(new QLabel(UiText(kLines[i])), i, 0);
    *values[i] = Named(new QLabel, kNames[i]);
    lines->addWidget(*values[i], i, 1);
  }
  layout->addLayout(lines);
  layout->addStretch();
  return page;
}

}  // namespace bramble
