// The job properties dialog: its frame, the way in (Open, Edit) and out (OK, "Scan Now!").
#include "desktop/job_properties_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "core/jobs/keep_file_item.h"
#include "desktop/ui_text.h"

namespace bramble {

// Builds the five tabs in a fixed order (Settings 0, Additional 1, Include / Exclude 2, Shortcut
// 3, Schedule 4), and those indexes are what `page` in Open and `failure.page` in ShowFailure
// select; KeepItem is allocated here so a working copy exists before the first Open.
TFormAttributes::TFormAttributes(QWidget* parent)
    : QDialog(parent), KeepItem(std::make_unique<TKeepFileItem>()) {
  setObjectName("TFormAttributes");
  setWindowTitle(UiText("Keep Folder Attributes"));
  auto* layout = new QVBoxLayout(this);
  Pages_ = new QTabWidget;
  Pages_->setObjectName("Pages");
  Pages_->addTab(BuildSettingsPage(), UiText("Settings"));
  Pages_->addTab(BuildAdditionalPage(), UiText("Additional"));
  Pages_->addTab(BuildIncludePage(), UiText("Include / Exclude"));
  Pages_->addTab(BuildShortcutPage(), UiText("Shortcut"));
  Pages_->addTab(BuildSchedulePage(), UiText("Schedule"));
  layout->addWidget(Pages_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  buttons->setObjectName("Buttons");
  buttons->button(QDialogButtonBox::Ok)->setObjectName("OK");
  buttons->button(QDialogButtonBox::Cancel)->setObjectName("Cancel");
  layout->addWidget(buttons);
  // A refused check leaves the dialog open because accept() is only reached when TryAccept returns
  // true.
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    if (TryAccept()) accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // ButtonScanNow starts as null, so this connect has to come after the page builders; Scan Now
  // runs the same checks and write-back as OK, then ends exec with 2, which Edit turns into
  // kScanNow.
  connect(ButtonScanNow, &QPushButton::clicked, this, [this] {
    if (TryAccept()) done(kScanNowResult);
  });
  // Ticks once a second so the current-time and schedule labels keep moving; Open starts it and
  // any end of the dialog (OK, Cancel, Scan Now) stops it.
  ClockTimer_ = new QTimer(this);
  ClockTimer_->setInterval(1000);
  connect(ClockTimer_, &QTimer::timeout, this, &TFormAttributes::RefreshScheduleLines);
  connect(this, &QDialog::finished, ClockTimer_, &QTimer::stop);
  // Connects signals of controls made by the page builders, so it must stay last.
  ConnectLiveRules();
}

TFormAttributes::~TFormAttributes() = default;

// The dialog is reused, so marks and notes left by an earlier refused OK are cleared first, then
// the formatter list is refilled, and only then are the controls filled from the working copy or
// the defaults.
void TFormAttributes::Open(TKeepFileItem& job, bool create_new, int page) {
  Job_ = &job;
  CreateNew = create_new;
  ButtonScanNow->setEnabled(!create_new);
  for (QWidget* w : std::initializer_list<QWidget*>{EditDescription, EditMoveDestination,
                                                    EditCopyDestination, ComboFormatter}) {
    Colour(w, false);
  }
  LabelDestinationNote->hide();
  FillFormatters();
  // The working copy always starts as a copy of the job, even for a new one, so anything the
  // controls do not cover keeps the job's values.
  KeepItem->Copy(job);
  if (create_new) {
    // A job with a work folder came from "duplicate": it is the template.
    SetDefaultAttributes(job.StartFolder().empty() ? nullptr : &job);
  } else {
    LoadControls(*KeepItem);
  }
  Pages_->setCurrentIndex(page);
  // Writes the filled controls straight back into the working copy so the schedule lines below
  // show what the dialog holds, including defaults and the template.
  StoreControls(*KeepItem);
  RefreshScheduleLines();
  ClockTimer_->start();
}

TEditResult TFormAttributes::Edit(TKeepFileItem& job, bool create_new, int page) {
  Open(job, create_new, page);
  const int result = exec();
  // Cleared after exec returns so a later TryAccept without Open returns false at once.
  Job_ = nullptr;
  if (result == kScanNowResult) return TEditResult::kScanNow;
  return result == QDialog::Accepted ? TEditResult::kOk : TEditResult::kCancel;
}

bool TFormAttributes::TryAccept() {
  if (!Job_) return false;
  // The mask is normalised before validation so the stored value is the normalised one even if
  // editingFinished never fired.
  EditMask->setText(QString::fromStdString(NormalizeMask(EditMask->text().toStdString())));
  QLineEdit* dest = ChosenDestination();
  PropertiesInput input;
  input.action = ChosenAction();
  input.description = EditDescription->text().toStdString();
  input.work_folder = EditFolder->text().toStdString();
  // Actions with no destination field give a null pointer here, and validation then sees an empty
  // destination.
  input.destination = dest ? dest->text().toStdString() : std::string();
  input.formatter = ChosenFormatter();
  if (const auto failure = ValidateProperties(input)) {
    ShowFailure(*failure);
    return false;
  }
  // The working copy is only overwritten after every check has passed.
  StoreControls(*KeepItem);
  // A second conversion after showing the result again: what is saved is what is shown.
  ShowKeepTime(KeepTimeToControls(KeepItem->KeepDate()));
  KeepItem->SetKeepDate(KeepTimeFromControls(ChosenKeepTime()));

  // A running job is disabled for the copy and restarted afterwards; its own Enabled flag is put
  // back after Copy, so the dialog's copy does not change it. Example: a started, enabled job:
  // SetEnabled(false), Copy, SetEnabled(true), Start.
  TKeepFileItem& job = *Job_;
  const bool was_running = job.Started();
  const bool next_changed = job.NextScanTime() != KeepItem->NextScanTime();
  const bool enabled = job.Enabled();
  if (was_running) job.SetEnabled(false);
  job.Copy(*KeepItem);
  job.SetEnabled(enabled);
  // Only when the next scan time differs from the job's old one is the scheduler's
  // SetChekedTimeToday flag cleared.
  if (next_changed) job.Scheduler().SetChekedTimeToday(false);
  if (was_running) job.Start();
  return true;
}

}  // namespace bramble
