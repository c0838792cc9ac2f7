// The job properties dialog: controls that follow each other while the user edits, and how a
// refused OK is shown.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>

#include "core/jobs/keep_file_item.h"
#include "desktop/job_properties_dialog.h"
#include "desktop/ui_text.h"
#include "desktop/user_dialogs.h"

namespace bramble {

namespace {

// The enabled state is always applied, but the checked state only changes for kCheck or kClear, so
// any other value keeps the user's choice.
void Apply(QCheckBox* box, const CheckBoxState& state) {
  box->setEnabled(state.enabled);
  if (state.check == CheckChange::kCheck) box->setChecked(true);
  if (state.check == CheckChange::kClear) box->setChecked(false);
}

// Each rule line passes through UiText on its own before the caller joins them.
QStringList Texts(const std::vector<std::string>& lines) {
  QStringList texts;
  for (const std::string& line : lines) texts << UiText(line);
  return texts;
}

}  // namespace

// An empty style sheet restores the default look, so Colour(widget, false) is how every mark is
// removed.
void TFormAttributes::Colour(QWidget* widget, bool wrong) {
  widget->setStyleSheet(wrong ? "background-color: #CCCCFF" : QString());
}

// Only the radio that turns on calls ApplyAction; the one turning off also emits toggled(false),
// and reacting to both would apply the action twice.
void TFormAttributes::ConnectLiveRules() {
  for (QRadioButton* radio : RadioAction) {
    connect(radio, &QRadioButton::toggled, this, [this](bool on) {
      if (on) ApplyAction();
    });
  }
  for (QCheckBox* box : {CheckTouchSource, CheckTouchDest, CheckKeepStructure, CheckLogIncluded,
                         CheckLogNotIncluded, CheckDeleteEmpty, CheckShortcut, CheckShortcutURL,
                         CheckShortcutFolder, CheckHelpFile}) {
    connect(box, &QCheckBox::toggled, this, &TFormAttributes::UpdateLinks);
  }
  // Unchecking the shortcut box also clears its dependent boxes; checking it again does not
  // restore them.
  connect(CheckShortcut, &QCheckBox::toggled, this, [this](bool on) {
    if (on) return;
    CheckDeleteBadShortcut->setChecked(false);
    CheckShortcutFolder->setChecked(false);
    CheckShortcutURL->setChecked(false);
  });
  // The lambdas capture pointers to the member arrays, so they always see the current boxes.
  // Checking index 1 emits toggled again, and that nested call returns at once because a box is
  // now checked.
  for (auto* times : {&TouchSourceTimes, &TouchDestTimes}) {
    for (QCheckBox* box : *times) {
      connect(box, &QCheckBox::toggled, this, [times] {
        // One stamp at least: the last one unchecked brings last access back.
        for (QCheckBox* b : *times) {
          if (b->isChecked()) return;
        }
        (*times)[1]->setChecked(true);
      });
    }
  }
  connect(RadioNewName, &QRadioButton::toggled, this, &TFormAttributes::UpdateLinks);
  connect(EditURL, &QLineEdit::textChanged, this, &TFormAttributes::UpdateShortcutExample);
  connect(EditMoveDestination, &QLineEdit::textChanged, this,
          &TFormAttributes::UpdateShortcutExample);
  // Typing into a field marked by ShowFailure removes the mark.
  connect(EditDescription, &QLineEdit::textChanged, this,
          [this] { Colour(EditDescription, false); });
  for (QLineEdit* dest : {EditMoveDestination, EditCopyDestination}) {
    connect(dest, &QLineEdit::textChanged, this, [dest] { Colour(dest, false); });
  }
  connect(ComboFormatter, &QComboBox::currentIndexChanged, this, &TFormAttributes::CheckFormatter);
  // textEdited fires only for user typing, not for setText, so writing the filtered name back does
  // not call this lambda again. The beep and the rewrite happen only when characters were dropped.
  connect(EditHelpName, &QLineEdit::textEdited, this, [this](const QString& text) {
    bool dropped = false;
    const QString clean = QString::fromStdString(FilterHelpFileName(text.toStdString(), &dropped));
    if (!dropped) return;
    QApplication::beep();
    EditHelpName->setText(clean);
  });
  connect(EditMask, &QLineEdit::editingFinished, this, [this] {
    EditMask->setText(QString::fromStdString(NormalizeMask(EditMask->text().toStdString())));
  });
  // The time is normalised as soon as it reaches five characters. NormalizeTimeEdit only calls
  // setText when the text differs, and that keeps this textChanged hook from looping.
  connect(EditTime, &QLineEdit::textChanged, this, [this](const QString& text) {
    if (text.size() == 5) NormalizeTimeEdit();
  });
  connect(EditTime, &QLineEdit::editingFinished, this, &TFormAttributes::NormalizeTimeEdit);
  // Every schedule change goes into the working copy, so the next run can be shown.
  for (QCheckBox* day : CheckDays) {
    connect(day, &QCheckBox::toggled, this, &TFormAttributes::ScheduleChanged);
  }
  connect(RadioAt, &QRadioButton::toggled, this, &TFormAttributes::ScheduleChanged);
  connect(SliderEvery, &QSlider::valueChanged, this, &TFormAttributes::ScheduleChanged);
  // UpdateSlider runs before ScheduleChanged so the unit and the slider maximum are settled before
  // the controls are stored into the working copy. The same order is used for the keep amount and
  // its unit.
  connect(ComboEveryUnit, &QComboBox::currentIndexChanged, this, [this] {
    UpdateSlider();
    ScheduleChanged();
  });
  connect(SpinKeep, &QSpinBox::valueChanged, this, [this] {
    UpdateSlider();
    ScheduleChanged();
  });
  connect(ComboKeepUnit, &QComboBox::currentIndexChanged, this, [this] {
    UpdateSlider();
    ScheduleChanged();
  });
}

// Enables, clears or checks the dependent controls as ControlsForAction decides for the chosen
// action. The formatter is reset to index 0 before the list is disabled, and the method ends with
// UpdateLinks and CheckFormatter because the enabled states they read have just changed.
void TFormAttributes::ApplyAction() {
  const ActionControls c = ControlsForAction(ChosenAction());
  EditMoveDestination->setEnabled(c.move_destination);
  EditCopyDestination->setEnabled(c.copy_destination);
  if (c.reset_formatter) ComboFormatter->setCurrentIndex(0);
  ComboFormatter->setEnabled(c.formatter_list);
  ButtonAddFormat->setEnabled(c.add_format);
  Apply(CheckZip, c.zip);
  QFont font = CheckZip->font();
  font.setBold(c.zip_bold);
  CheckZip->setFont(font);
  Apply(CheckDeleteEmpty, c.delete_empty_folders);
  Apply(CheckKeepStructure, c.keep_subfolders);
  Apply(CheckPurgeAllOld, c.purge_if_all_old);
  RadioRewrite->setEnabled(c.rewrite_choice);
  RadioNewName->setEnabled(c.rewrite_choice);
  if (c.choose_rewrite) RadioRewrite->setChecked(true);
  Apply(CheckShortcut, c.shortcut);
  Apply(CheckHelpFile, c.help_file);
  Apply(CheckTouchSource, c.touch_source);
  Apply(CheckTouchDest, c.touch_destination);
  UpdateLinks();
  CheckFormatter();
}

void TFormAttributes::UpdateLinks() {
  for (auto [box, times] : {std::pair{CheckTouchSource, &TouchSourceTimes},
                            std::pair{CheckTouchDest, &TouchDestTimes}}) {
    // A touch box that the action disabled hides its stamp boxes even while it is still checked.
    const bool show = box->isChecked() && box->isEnabled();
    for (QCheckBox* t : *times) t->setVisible(show);
  }
  // An unchecked keep-structure box is shown in red with its note.
  const bool flat = !CheckKeepStructure->isChecked();
  CheckKeepStructure->setStyleSheet(flat ? "color: red" : QString());
  LabelKeepStructureNote->setVisible(flat);
  LabelNewNameNote->setVisible(RadioNewName->isChecked());
  for (QCheckBox* box : {CheckLogIncluded, CheckLogNotIncluded}) {
    box->setStyleSheet(box->isChecked() ? "color: red" : QString());
  }
  LabelLogNote->setVisible(CheckLogIncluded->isChecked() || CheckLogNotIncluded->isChecked());
  ListEmptyFolders->setEnabled(CheckDeleteEmpty->isChecked());
  EditURL->setEnabled(CheckShortcutURL->isChecked());
  EditHelpName->setEnabled(CheckHelpFile->isChecked());
  MemoHelpText->setEnabled(CheckHelpFile->isChecked());
  UpdateShortcutExample();
}

// Fills the 2×2 example into grid cells at odd rows and columns 1–2, e.g. r=1, c=0 goes to item(3,
// 1).
void TFormAttributes::UpdateShortcutExample() {
  const ShortcutExampleRow row = ShortcutExample(
      CheckShortcut->isChecked(), CheckShortcutFolder->isChecked(), CheckShortcutURL->isChecked(),
      EditURL->text().toStdString(), EditMoveDestination->text().toStdString());
  const std::string cells[2][2] = {{row.source_file, row.destination},
                                   {row.shortcut_name, row.shortcut_target}};
  for (int r = 0; r < 2; ++r) {
    for (int c = 0; c < 2; ++c) {
      GridExample->item(r * 2 + 1, c + 1)->setText(QString::fromStdString(cells[r][c]));
    }
  }
}

void TFormAttributes::CheckFormatter() {
  const QLineEdit* dest = ChosenDestination();
  const std::string formatter = ChosenFormatter();
  bool bad = false;
  // The fit is only judged when a destination field, a formatter and some destination text all
  // exist; otherwise `bad` stays false and any old mark is removed.
  if (dest && !formatter.empty() && !dest->text().isEmpty()) {
    bad = !FormatterFits(EditFolder->text().toStdString(), dest->text().toStdString(), formatter);
  }
  Colour(ComboFormatter, bad);
  // The note text is always set, but it is only visible when the formatter does not fit.
  LabelFormatterNote->setText(Texts(FormatterWarningNote()).join('\n'));
  LabelFormatterNote->setVisible(bad);
}

// Index 1 of the unit combo is passed as the flag. When the rule forces minutes, the combo is
// switched to index 0 with its signals blocked so its handler does not run UpdateSlider and
// ScheduleChanged again; the caller runs ScheduleChanged anyway.
void TFormAttributes::UpdateSlider() {
  const ScheduleSlider rule =
      ScheduleSliderFor(ChosenKeepTime(), ComboEveryUnit->currentIndex() == 1);
  if (rule.force_minutes && ComboEveryUnit->currentIndex() != 0) {
    const QSignalBlocker block(ComboEveryUnit);
    ComboEveryUnit->setCurrentIndex(0);
  }
  ComboEveryUnit->setEnabled(rule.unit_enabled);
  SliderEvery->setMaximum(rule.maximum);
  // setMaximum can clamp the slider value, so the label is read after it.
  LabelEvery->setText(QString::number(SliderEvery->value()));
}

// The label is updated even while Setting is true, but the working copy is not stored then, so a
// half-filled form never overwrites it.
void TFormAttributes::ScheduleChanged() {
  LabelEvery->setText(QString::number(SliderEvery->value()));
  if (Setting) return;
  StoreControls(*KeepItem);
  RefreshScheduleLines();
}

// Shows the working copy's times, not the job's, so unsaved schedule edits already show their next
// scan.
void TFormAttributes::RefreshScheduleLines() {
  LabelLastScan->setText(QString::fromStdString(KeepItem->LastScanTime()));
  LabelCurrentTime->setText(QDateTime::currentDateTime().toString("dd.MM.yyyy hh:mm:ss"));
  LabelNextScan->setText(QString::fromStdString(KeepItem->NextScanTime()));
  const KeepTimeControls keep = ChosenKeepTime();
  LabelKeepTime->setText(QString::number(keep.value) + " " + UiText(KeepTimeUnitName(keep.unit)));
}

// Beeps when the typed time had to be corrected.
void TFormAttributes::NormalizeTimeEdit() {
  const ScheduleTimeText time = NormalizeScheduleTime(EditTime->text().toStdString());
  if (time.corrected) QApplication::beep();
  const QString text = QString::fromStdString(time.text);
  if (EditTime->text() != text) EditTime->setText(text);
  ScheduleChanged();
}

// Turns to the failing page. Description and formatter failures focus their own control; every
// other control means the chosen destination, or EditMoveDestination when the action has none.
void TFormAttributes::ShowFailure(const PropertiesFailure& failure) {
  Pages_->setCurrentIndex(static_cast<int>(failure.page));
  QWidget* control = failure.control == PropertiesControl::kDescription ? EditDescription
                     : failure.control == PropertiesControl::kFormatterList
                         ? static_cast<QWidget*>(ComboFormatter)
                         : static_cast<QWidget*>(ChosenDestination());
  if (!control) control = EditMoveDestination;
  control->setFocus();
  if (failure.colour) Colour(control, true);
  // A formatter failure writes to the formatter note, and every other failure writes to the
  // destination note. The note is only replaced and shown when the failure has one, but the
  // message is always told.
  QLabel* note = failure.control == PropertiesControl::kFormatterList ? LabelFormatterNote
                                                                       : LabelDestinationNote;
  if (!failure.note.empty()) {
    note->setText(Texts(failure.note).join('\n'));
    note->show();
  }
  Tell(Texts(failure.message));
}

// Uses the injected UserDialogs when one was set; otherwise it shows a Qt warning box titled like
// the dialog.
void TFormAttributes::Tell(const QStringList& lines) {
  const QString text = lines.join('\n');
  if (Dialogs_) {
    Dialogs_->Warn(text);
  } else {
    QMessageBox::warning(this, windowTitle(), text);
  }
}

}  // namespace bramble
