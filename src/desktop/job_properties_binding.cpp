// The job properties dialog: controls filled from a job, written into one, and new-job defaults.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>

#include "core/jobs/keep_file_item.h"
#include "desktop/file_format_form.h"
#include "desktop/job_properties_dialog.h"
#include "desktop/ui_text.h"

namespace bramble {

namespace {

// The action radio buttons, in their order on the page.
constexpr TKeepFileAction kActionOrder[] = {
    TKeepFileAction::afDelete,      TKeepFileAction::afRecycleBin, TKeepFileAction::afMove,
    TKeepFileAction::afCopy,        TKeepFileAction::afMakeArchive, TKeepFileAction::afReport};
// In the order of RadioDate: creation, last write, last access.
constexpr TFileTimeType kDateOrder[] = {TFileTimeType::ftCreationTime,
                                        TFileTimeType::ftLastWriteTime,
                                        TFileTimeType::ftLastAccessTime};
// In the order of the touch check boxes: creation, last access, last write. This differs from
// kDateOrder, so the box arrays must be built in this order.
constexpr TKeepFileTime kTimeBits[] = {kTouchCreationTime, kTouchLastAccessTime,
                                       kTouchLastWriteTime};

QString Q(const std::string& text) { return QString::fromStdString(text); }

// Clears first, so loading again replaces the entries instead of appending.
void FillList(QListWidget* list, const std::vector<std::string>& entries) {
  list->clear();
  for (const std::string& entry : entries) list->addItem(Q(entry));
}

std::vector<std::string> ListEntries(const QListWidget* list) {
  std::vector<std::string> entries;
  for (int i = 0; i < list->count(); ++i) entries.push_back(list->item(i)->text().toStdString());
  return entries;
}

void ShowTimes(const std::array<QCheckBox*, 3>& boxes, TKeepFileTime times) {
  // "All times" stands for the three.
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    // "All times" checks every box: kTouchAllTimes checks all three, while kTouchCreationTime
    // checks only the first.
    boxes[i]->setChecked((times & (kTimeBits[i] | kTouchAllTimes)) != 0);
  }
}

// Builds the mask from the checked boxes, then works out what ShowTimes would show for `before`.
// When the two agree, the stored value is returned. Example: `before` is kTouchAllTimes and all
// three are checked, so kTouchAllTimes is kept rather than three separate bits.
TKeepFileTime ChosenTimes(const std::array<QCheckBox*, 3>& boxes, TKeepFileTime before) {
  TKeepFileTime times = 0;
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    if (boxes[i]->isChecked()) times = static_cast<TKeepFileTime>(times | kTimeBits[i]);
  }
  // Unchanged boxes keep the stored value, "all times" included.
  TKeepFileTime shown = 0;
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    if ((before & (kTimeBits[i] | kTouchAllTimes)) != 0) {
      shown = static_cast<TKeepFileTime>(shown | kTimeBits[i]);
    }
  }
  return times == shown ? before : times;
}

}  // namespace

// The first checked radio wins. With none checked, the result is the recycle bin, the same
// fallback LoadControls uses.
TKeepFileAction TFormAttributes::ChosenAction() const {
  for (std::size_t i = 0; i < RadioAction.size(); ++i) {
    if (RadioAction[i]->isChecked()) return kActionOrder[i];
  }
  return TKeepFileAction::afRecycleBin;
}

// Only move and copy have destination edits. Other actions give null, so StoreControls keeps the
// stored destination and AddFormat keeps the default sample.
QLineEdit* TFormAttributes::ChosenDestination() const {
  switch (ChosenAction()) {
    case TKeepFileAction::afMove:
      return EditMoveDestination;
    case TKeepFileAction::afCopy:
      return EditCopyDestination;
    default:
      return nullptr;
  }
}

KeepTimeControls TFormAttributes::ChosenKeepTime() const {
  // The unit is read from the item data, not the index, so the combo's item order can differ from
  // the enum.
  return {SpinKeep->value(), static_cast<TKeepTimeUnit>(ComboKeepUnit->currentData().toInt())};
}

void TFormAttributes::ShowKeepTime(const KeepTimeControls& keep) {
  SpinKeep->setValue(keep.value);
  ComboKeepUnit->setCurrentIndex(ComboKeepUnit->findData(static_cast<int>(keep.unit)));
}

// Remembers the current choice, rebuilds the combo from the shared list and chooses it again.
// Setting is restored to its earlier value rather than cleared, so a call made while loading keeps
// it raised.
void TFormAttributes::FillFormatters() {
  const std::string chosen = ComboFormatter->count() > 0 ? ChosenFormatter() : std::string();
  const bool was_setting = Setting;
  Setting = true;
  ComboFormatter->clear();
  // Entry 0 stands for an empty formatter; ChosenFormatter maps index 0 back to empty.
  ComboFormatter->addItem(UiText("Without change"));
  if (Formatters_) {
    for (const std::string& f : *Formatters_) ComboFormatter->addItem(Q(f));
  }
  SelectFormatter(chosen);
  Setting = was_setting;
}

// The work folder is the archive sample. The destination replaces the default sample only for move
// or copy with a text typed in.
void TFormAttributes::AddFormat() {
  FormatterEditorInput input;
  input.archive_folder_sample = EditFolder->text().toStdString();
  if (const QLineEdit* destination = ChosenDestination(); destination && !destination->text().isEmpty()) {
    input.destination_folder_sample = destination->text().toStdString();
  }
  if (Formatters_) input.formatters = *Formatters_;
  // Passing the current formatter opens the editor in Editing mode when it is in the list.
  input.initial = ChosenFormatter();
  const std::optional<FormatterEdit> edit = EditFormatter(this, input);
  // On Cancel, or with no shared list, nothing changes.
  if (!edit || !Formatters_) return;
  // ApplyFormatterEdit gives the index of the edited entry in the shared list. The combo is
  // rebuilt, then that entry is chosen.
  const int index = ApplyFormatterEdit(*Formatters_, *edit);
  FillFormatters();
  SelectFormatter((*Formatters_)[static_cast<std::size_t>(index)]);
}

// An empty formatter selects "Without change". The search starts at 1 to skip that entry. A
// formatter not in the combo is appended to the combo only, not to the shared list, so a job's own
// formatter still shows.
void TFormAttributes::SelectFormatter(const std::string& formatter) {
  if (formatter.empty()) {
    ComboFormatter->setCurrentIndex(0);
    return;
  }
  int index = -1;
  for (int i = 1; i < ComboFormatter->count() && index < 0; ++i) {
    if (ComboFormatter->itemText(i) == Q(formatter)) index = i;
  }
  if (index < 0) {
    ComboFormatter->addItem(Q(formatter));
    index = ComboFormatter->count() - 1;
  }
  ComboFormatter->setCurrentIndex(index);
}

std::string TFormAttributes::ChosenFormatter() const {
  const int index = ComboFormatter->currentIndex();
  return index <= 0 ? std::string() : ComboFormatter->itemText(index).toStdString();
}

// Setting stays raised while every control is filled, so handlers that check it ignore these
// programmatic changes. It is lowered only before UpdateLinks and UpdateSlider, which then run
// once on the final state.
void TFormAttributes::LoadControls(const TKeepFileItem& job) {
  Setting = true;
  EditDescription->setText(Q(job.Description));
  EditFolder->setText(Q(job.StartFolder()));
  EditMoveDestination->setText(Q(job.Destination()));
  // Both edits get the stored destination; StoreControls writes back only the one for the chosen
  // action.
  EditCopyDestination->setText(Q(job.Destination()));
  EditMask->setText(Q(job.FileMask()));
  bool shown = false;
  for (std::size_t i = 0; i < RadioAction.size(); ++i) {
    // The assignment inside the call records a match. An action not in kActionOrder falls back to
    // the recycle bin at index 1.
    if (kActionOrder[i] == job.DoIt()) RadioAction[i]->setChecked(shown = true);
  }
  if (!shown) RadioAction[1]->setChecked(true);
  ShowKeepTime(KeepTimeToControls(job.KeepDate()));
  // An auto-exclusive radio cannot be unchecked while it is checked, so exclusivity is dropped
  // briefly to clear all three. A job whose file date is not in kDateOrder then shows none
  // checked.
  for (QRadioButton* radio : RadioDate) {
    radio->setAutoExclusive(false);
    radio->setChecked(false);
    radio->setAutoExclusive(true);
  }
  for (std::size_t i = 0; i < RadioDate.size(); ++i) {
    if (kDateOrder[i] == job.FileDate()) RadioDate[i]->setChecked(true);
  }
  CheckSubfolders->setChecked(job.IncludeSubFolders());
  CheckDeleteEmpty->setChecked(job.DeleteEmptyFolders());
  CheckReadOnly->setChecked(job.IgnoreReadOnly());
  CheckKeepStructure->setChecked(job.KeepSubfoldersStructure());
  CheckPurgeAllOld->setChecked(job.PurgeIfAllOld());
  CheckZip->setChecked(job.Ziping());
  CheckTouchSource->setChecked(job.TouchSourceFiles());
  CheckTouchDest->setChecked(job.TouchDestFiles());
  ShowTimes(TouchSourceTimes, job.TouchSourceTimes());
  ShowTimes(TouchDestTimes, job.TouchDestTimes());
  (job.RewriteExists() ? RadioRewrite : RadioNewName)->setChecked(true);
  SliderPriority->setValue(static_cast<int>(job.Priority()));
  SelectFormatter(job.DestinationFileNameFormatter());
  FillList(ListInclude, job.IncludeFileList());
  FillList(ListIgnore, job.IgnoredFileList());
  FillList(ListEmptyFolders, job.IgnoredEmptyFoldersList());
  CheckLogIncluded->setChecked(job.AddIncludedFilesToLog());
  CheckLogNotIncluded->setChecked(job.AddNotIncludedFilesToLog());
  CheckLogIgnored->setChecked(job.AddIgnoredFilesToLog());
  CheckRecreateEmpty->setChecked(job.RecreateEmptyFolders());
  CheckShortcut->setChecked(job.CreateShortcut());
  CheckDeleteBadShortcut->setChecked(job.DeleteBadShortcut());
  CheckShortcutFolder->setChecked(job.CreateShortcutForFolder());
  CheckShortcutURL->setChecked(job.ChangeShortcutToURL());
  EditURL->setText(Q(job.ShortcutURL()));
  CheckHelpFile->setChecked(job.CreateHelpFile());
  EditHelpName->setText(Q(job.HelpFileName()));
  QStringList help;
  for (const std::string& line : job.HelpFileText()) help << Q(line);
  MemoHelpText->setPlainText(help.join('\n'));

  const TScheduler& schedule = job.Scheduler();
  for (std::size_t i = 0; i < CheckDays.size(); ++i) {
    // Bit i of the week is CheckDays[i]: week 0b101 checks days 0 and 2.
    CheckDays[i]->setChecked((schedule.Week() >> i) & 1U);
  }
  if (schedule.Mode() == TScheduler::kDailyAt) {
    RadioAt->setChecked(true);
    EditTime->setText(Q(schedule.Time()));
  } else {
    RadioEvery->setChecked(true);
    const bool hours = schedule.Mode() == TScheduler::kEveryHours;
    // Combo index 1 means hours and any other index means minutes, as in StoreControls. The slider
    // is updated for the unit before it takes the stored value.
    ComboEveryUnit->setCurrentIndex(hours ? 1 : 0);
    UpdateSlider();
    SliderEvery->setValue(hours ? schedule.Hours() : schedule.Minutes());
  }
  // Runs while Setting is still raised.
  ApplyAction();
  Setting = false;
  UpdateLinks();
  UpdateSlider();
}

void TFormAttributes::StoreControls(TKeepFileItem& job) const {
  job.Description = EditDescription->text().toStdString();
  job.SetStartFolder(EditFolder->text().toStdString());
  const TKeepFileAction action = ChosenAction();
  job.SetDoIt(action);
  // For actions without a destination edit, the job's destination is left as it is.
  if (const QLineEdit* dest = ChosenDestination()) {
    job.SetDestination(dest->text().toStdString());
  }
  job.SetFileMask(EditMask->text().toStdString());
  job.SetKeepDate(KeepTimeFromControls(ChosenKeepTime()));
  for (std::size_t i = 0; i < RadioDate.size(); ++i) {
    // With no date radio checked, the file date stays as it is.
    if (RadioDate[i]->isChecked()) job.SetFileDate(kDateOrder[i]);
  }
  job.SetIncludeSubFolders(CheckSubfolders->isChecked());
  job.SetDeleteEmptyFolders(CheckDeleteEmpty->isChecked());
  job.SetIgnoreReadOnly(CheckReadOnly->isChecked());
  job.SetKeepSubfoldersStructure(CheckKeepStructure->isChecked());
  job.SetPurgeIfAllOld(CheckPurgeAllOld->isChecked());
  const bool removing =
      action == TKeepFileAction::afDelete || action == TKeepFileAction::afRecycleBin;
  // A checked Zip box is stored as false for delete and recycle-bin jobs.
  job.SetZiping(CheckZip->isChecked() && !removing);
  job.SetTouchSourceFiles(CheckTouchSource->isChecked());
  job.SetTouchDestFiles(CheckTouchDest->isChecked());
  // The job's current value is passed as `before`, so boxes left unchanged keep a stored "all
  // times".
  job.SetTouchSourceTimes(ChosenTimes(TouchSourceTimes, job.TouchSourceTimes()));
  job.SetTouchDestTimes(ChosenTimes(TouchDestTimes, job.TouchDestTimes()));
  job.SetRewriteExists(RadioRewrite->isChecked());
  job.SetPriority(static_cast<TThreadPriority>(SliderPriority->value()));
  job.SetDestinationFileNameFormatter(ChosenFormatter());
  job.SetIncludeFileList(ListEntries(ListInclude));
  job.SetIgnoredFileList(ListEntries(ListIgnore));
  job.SetIgnoredEmptyFoldersList(ListEntries(ListEmptyFolders));
  job.SetAddIncludedFilesToLog(CheckLogIncluded->isChecked());
  job.SetAddNotIncludedFilesToLog(CheckLogNotIncluded->isChecked());
  job.SetAddIgnoredFilesToLog(CheckLogIgnored->isChecked());
  job.SetRecreateEmptyFolders(CheckRecreateEmpty->isChecked());
  job.SetCreateShortcut(CheckShortcut->isChecked());
  job.SetDeleteBadShortcut(CheckDeleteBadShortcut->isChecked());
  job.SetCreateShortcutForFolder(CheckShortcutFolder->isChecked());
  job.SetChangeShortcutToURL(CheckShortcutURL->isChecked());
  job.SetShortcutURL(EditURL->text().toStdString());
  job.SetCreateHelpFile(CheckHelpFile->isChecked());
  job.SetHelpFileName(EditHelpName->text().toStdString());
  std::vector<std::string> help;
  // Splitting an empty memo gives one empty string, so an empty text is stored as one empty line.
  // Lines joined with '\n' on load come back as the same list.
  for (const QString& line : MemoHelpText->toPlainText().split('\n')) {
    help.push_back(line.toStdString());
  }
  job.SetHelpFileText(help);

  TScheduler& schedule = job.Scheduler();
  TWeek week = 0;
  for (std::size_t i = 0; i < CheckDays.size(); ++i) {
    if (CheckDays[i]->isChecked()) week = static_cast<TWeek>(week | (1U << i));
  }
  // Only what the user changed is set: each setter also moves the schedule's stored times, and an
  // unchanged job must stay exactly as it was.
  if (schedule.Week() != week) schedule.SetWeek(week);
  if (RadioAt->isChecked()) {
    const std::string time = EditTime->text().toStdString();
    if (schedule.Mode() != TScheduler::kDailyAt) schedule.SetMode(TScheduler::kDailyAt);
    // Only the typed length of the stored time is compared: a typed "08:30" against a stored
    // "08:30:00" counts as unchanged, so SetTime is not called.
    if (schedule.Time().substr(0, time.size()) != time) schedule.SetTime(time);
  } else if (ComboEveryUnit->currentIndex() == 1) {
    const auto hours = static_cast<std::uint16_t>(SliderEvery->value());
    if (schedule.Mode() != TScheduler::kEveryHours) schedule.SetMode(TScheduler::kEveryHours);
    if (schedule.Hours() != hours) schedule.SetHours(hours);
  } else {
    const auto minutes = static_cast<std::uint16_t>(SliderEvery->value());
    if (schedule.Mode() != TScheduler::kEveryMinutes) schedule.SetMode(TScheduler::kEveryMinutes);
    if (schedule.Minutes() != minutes) schedule.SetMinutes(minutes);
  }
}

// With a template, the job's values are loaded and " (copy)" is appended to its description.
// Otherwise the defaults come from DefaultsForNewJob for the home folder.
void TFormAttributes::SetDefaultAttributes(const TKeepFileItem* templ) {
  if (templ) {
    LoadControls(*templ);
    EditDescription->setText(EditDescription->text() + " (copy)");
    return;
  }
  const NewJobDefaults d = DefaultsForNewJob(QDir::homePath().toStdString());
  Setting = true;
  EditDescription->setText(Q(d.description));
  EditFolder->setText(Q(d.work_folder));
  // Index 2 of kActionOrder is afMove; index 1 of RadioDate is the last write time.
  RadioAction[2]->setChecked(true);
  EditMoveDestination->setText(Q(d.destination));
  EditCopyDestination->setText(Q(d.destination));
  EditMask->setText(Q(d.mask));
  RadioDate[1]->setChecked(true);
  RadioRewrite->setChecked(d.rewrite_exists);
  CheckSubfolders->setChecked(d.include_subfolders);
  CheckReadOnly->setChecked(d.ignore_read_only);
  CheckDeleteEmpty->setChecked(d.delete_empty_folders);
  CheckKeepStructure->setChecked(d.keep_subfolders_structure);
  CheckPurgeAllOld->setChecked(d.purge_if_all_old);
  ShowKeepTime(d.keep_time);
  SelectFormatter(d.formatter);
  // The ignore lists are emptied and the include list takes the defaults, so nothing is left from
  // an earlier job.
  ListIgnore->clear();
  ListEmptyFolders->clear();
  FillList(ListInclude, d.include_list);
  CheckRecreateEmpty->setChecked(d.recreate_empty_folders);
  for (std::size_t i = 0; i < CheckDays.size(); ++i) {
    CheckDays[i]->setChecked((d.week >> i) & 1U);
  }
  RadioEvery->setChecked(true);
  // A new job runs every d.schedule_every hours, since index 1 is the hours unit.
  ComboEveryUnit->setCurrentIndex(1);
  UpdateSlider();
  SliderEvery->setValue(d.schedule_every);
  EditHelpName->setText(Q(d.help_file_name));
  QStringList help;
  for (const std::string& line : d.help_file_text) help << Q(line);
  MemoHelpText->setPlainText(help.join('\n'));
  SliderPriority->setValue(static_cast<int>(d.priority));
  CheckLogIncluded->setChecked(d.log_included);
  CheckLogNotIncluded->setChecked(d.log_not_included);
  ApplyAction();
  // Ends as LoadControls does: Setting is lowered, then links and the slider are brought up to
  // date once.
  Setting = false;
  UpdateLinks();
  UpdateSlider();
}

}  // namespace bramble
