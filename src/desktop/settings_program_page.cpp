/*
 * Builds the program settings page in three groups: retry settings for failed file actions, the
 * archiver choice with a list of extensions not to zip, and a folder-icon switch. The page keeps
 * its own copies of the external archivers in archivator_items_, in the same order as the combo
 * rows, so Store can turn a combo index into an item. SetArchivators and Load refill the combo and
 * keep the chosen name when it is still listed. ExternalChosen asks the owner for archivers
 * through ArchivatorsClicked when none are known, and UpdateEnabled ties each control to the
 * switch it depends on.
 */
#include "desktop/settings_program_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "core/naming/archivator_list.h"
#include "desktop/language_switch.h"
#include "desktop/ui_text.h"

namespace bramble {
namespace {

// Upper bound for the retry count; 0 is allowed.
constexpr int kMaxAttempts = 1000;
// Upper bound for the wait after each attempt: one hour in milliseconds.
constexpr int kMaxWaitMs = 3'600'000;

}  // namespace

SettingsProgramPage::SettingsProgramPage(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(BuildScanGroup());
  layout->addWidget(BuildArchivatorGroup(), 1);
  layout->addWidget(BuildExplorerGroup());
  // Must come after all three groups are built, because it touches controls in each of them.
  UpdateEnabled();
}

QWidget* SettingsProgramPage::BuildScanGroup() {
  auto* group = new QGroupBox(UiText("Scaner settings"), this);
  auto* layout = new QHBoxLayout(group);
  try_again_ = new QCheckBox(UiText("Try again to copy/move/delete file when action error found "));
  attempts_ = new QSpinBox;
  attempts_->setRange(0, kMaxAttempts);
  wait_ms_ = new QSpinBox;
  wait_ms_->setRange(0, kMaxWaitMs);
  layout->addWidget(try_again_);
  layout->addWidget(attempts_);
  layout->addWidget(new QLabel(UiText("attempts,")));
  layout->addWidget(wait_ms_);
  layout->addWidget(new QLabel(UiText("Ms, after each attempt")));
  layout->addStretch(1);
  connect(try_again_, &QCheckBox::toggled, this, &SettingsProgramPage::UpdateEnabled);
  return group;
}

// What the internal archiver cannot do, as the hint of its choice.
void SettingsProgramPage::SetArchiverNote() {
  // Each call replaces the whole tooltip, so calling it again after a language change leaves no
  // trace of the old text.
  internal_->setToolTip(
      UiLines("Don't use internal archiver if you have installed external archivers. |The internal "
              "archiver does not support Unicode for filenames, |but this defect is not critical, "
              "because filename can be restored |from the packed filename. For example,") +
      "\nfile1.txt > file1.txt.zip > file1.txt\n\n" +
      UiLines("Another restriction of internal archiver is you cannot ZIP files |with size bigger "
              "2Gb.") +
      "\n\n" +
      UiLines("The best for using is an external 7-Zip archiver. |This archiver is Free, supports "
              "Unicode, works very fast and |has a smallest size of archives."));
}

QWidget* SettingsProgramPage::BuildArchivatorGroup() {
  auto* group = new QGroupBox(UiText("Archivator settings"), this);
  auto* layout = new QGridLayout(group);
  internal_ = new QRadioButton(UiText("Use internal ZIP archivator"));
  external_ = new QRadioButton(UiText("Use external archivator:"));
  archivators_ = new QComboBox;
  archivators_button_ = new QPushButton(UiText("Archivators"));
  dont_zip_ = new QCheckBox(
      UiText("Don't archive files for copy&&zip / move&&zip mode, with that extensions:"));
  extensions_ = new QListWidget;
  extensions_button_ = new QPushButton(UiText("Extentions"));
  layout->addWidget(internal_, 0, 0, 1, 3);
  layout->addWidget(external_, 1, 0);
  layout->addWidget(archivators_, 1, 1);
  layout->addWidget(archivators_button_, 1, 2);
  layout->addWidget(dont_zip_, 2, 0, 1, 3);
  layout->addWidget(extensions_, 3, 0, 1, 2);
  layout->addWidget(extensions_button_, 3, 2, Qt::AlignTop);
  // The internal archiver is the choice before any Load.
  internal_->setChecked(true);
  SetArchiverNote();
  // The note is put together from three texts: it is put together again in a new language.
  connect(&LanguageSwitch::Instance(), &LanguageSwitch::Changed, this, &SettingsProgramPage::SetArchiverNote);

  // toggled fires on both checking and unchecking; ExternalChosen only acts when on is true and
  // otherwise just updates the enabled states.
  connect(external_, &QRadioButton::toggled, this, &SettingsProgramPage::ExternalChosen);
  connect(dont_zip_, &QCheckBox::toggled, this, &SettingsProgramPage::UpdateEnabled);
  connect(archivators_button_, &QPushButton::clicked, this,
          &SettingsProgramPage::ArchivatorsClicked);
  connect(extensions_button_, &QPushButton::clicked, this, &SettingsProgramPage::ExtentionsClicked);
  return group;
}

QWidget* SettingsProgramPage::BuildExplorerGroup() {
  auto* group = new QGroupBox(UiText("Explorer settings"), this);
  auto* layout = new QVBoxLayout(group);
  folder_icon_ = new QCheckBox(UiText("Change the Keep Folders Icon on Explorer"));
  layout->addWidget(folder_icon_);
  return group;
}

void SettingsProgramPage::SetArchivators(const TArchivatorList& list) {
  const std::string selected =
      archivators_->currentIndex() >= 0 ? archivators_->currentText().toStdString() : std::string();
  archivator_items_.clear();
  for (int i = 0; i < list.Count(); ++i) {
    archivator_items_.push_back(list[i]);
    archivator_items_.back().Owner = nullptr;  // the page keeps plain copies
  }
  FillArchivatorChoice(selected);
}

void SettingsProgramPage::FillArchivatorChoice(const std::string& selected_name) {
  archivators_->clear();
  int selected = -1;
  for (const TArchivatorItem& item : archivator_items_) {
    // The index is taken before adding, so it is the row the item gets; with duplicate names the
    // last one wins.
    if (item.Name == selected_name) selected = archivators_->count();
    archivators_->addItem(QString::fromStdString(item.Name));
  }
  // -1 leaves no row chosen when the name is no longer listed.
  archivators_->setCurrentIndex(selected);
  UpdateEnabled();
}

void SettingsProgramPage::ExternalChosen(bool on) {
  // With nothing to choose from, the list is asked for first; still nothing: back to internal.
  if (on && archivator_items_.empty()) {
    // With a direct connection the owner's slot runs before emit returns, so a SetArchivators call
    // made from it is already visible to the check below.
    emit ArchivatorsClicked();
    // Checking internal_ unchecks external_ through auto-exclusivity, which runs ExternalChosen
    // again with false.
    if (archivator_items_.empty()) internal_->setChecked(true);
  }
  // Choosing external archiving means one of them: the first unless another is chosen.
  if (on && archivators_->currentIndex() < 0 && archivators_->count() > 0) {
    archivators_->setCurrentIndex(0);
  }
  UpdateEnabled();
}

void SettingsProgramPage::UpdateEnabled() {
  attempts_->setEnabled(try_again_->isChecked());
  wait_ms_->setEnabled(try_again_->isChecked());
  archivators_->setEnabled(external_->isChecked());
  archivators_button_->setEnabled(external_->isChecked());
  extensions_->setEnabled(dont_zip_->isChecked());
  extensions_button_->setEnabled(dont_zip_->isChecked());
}

void SettingsProgramPage::SelectArchivator(const std::string& name) {
  FillArchivatorChoice(name);
}

std::vector<DontZipEntry> SettingsProgramPage::DontZipEntryList() const {
  std::vector<DontZipEntry> entries;
  for (int i = 0; i < extensions_->count(); ++i) {
    const QListWidgetItem* line = extensions_->item(i);
    // Each line gives its text and whether it is ticked.
    entries.push_back({line->text().toStdString(), line->checkState() == Qt::Checked});
  }
  return entries;
}

void SettingsProgramPage::SetDontZipEntries(const std::vector<DontZipEntry>& entries) {
  extensions_->clear();
  for (const DontZipEntry& entry : entries) {
    auto* line = new QListWidgetItem(QString::fromStdString(entry.extension), extensions_);
    // User-checkable so each extension can be ticked on or off in the list.
    line->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
    line->setCheckState(entry.checked ? Qt::Checked : Qt::Unchecked);
  }
}

void SettingsProgramPage::Load(const Settings& settings) {
  try_again_->setChecked(settings.TryAgainScan);
  attempts_->setValue(settings.ScanAttempts);
  wait_ms_->setValue(settings.WaitAfterEachAttempt);

  // The archiver of the settings joins the list as the program start adds it: only when it is
  // complete and neither its name nor its extension is listed yet.
  TArchivatorList list;
  for (const TArchivatorItem& item : archivator_items_) {
    // The page's copies go into a fresh list so that the stored archiver is tested by the same
    // Add.
    list.Add(item.ExePath, item.Extension, item.ExtractCommand, item.AddFileCommand, item.Name);
  }
  // Growth past this count shows Add accepted the stored archiver, which then sits at index
  // listed.
  const int listed = list.Count();
  list.Add(settings.ExternalArchivatorFileName, settings.ExternalArchivatorExtension,
           settings.ExternalArchivatorExtractCommand, settings.ExternalArchivatorAddCommand,
           settings.ExternalArchivatorName);
  if (list.Count() > listed) {
    archivator_items_.push_back(list[listed]);
    archivator_items_.back().Owner = nullptr;  // the page keeps plain copies
  }
  // Selects the stored archiver by name; an empty combo or an unknown name leaves no row chosen.
  FillArchivatorChoice(settings.ExternalArchivatorName);
  // Set without asking for the list: a stored choice is shown as it is.
  {
    // Only external_ is blocked because internal_'s toggled has no connection here; the
    // UpdateEnabled at the end does what the skipped slot would have done.
    const QSignalBlocker blocker(external_);
    external_->setChecked(settings.UseExternalArchivator);
    internal_->setChecked(!settings.UseExternalArchivator);
  }

  dont_zip_->setChecked(settings.DontZipArchives);
  SetDontZipEntries(DontZipEntries(settings.DontZipExtentions, settings.DontZipExtentionsValue));
  folder_icon_->setChecked(settings.ChangeKeepFolderIcon);
  UpdateEnabled();
}

void SettingsProgramPage::Store(Settings& settings) const {
  settings.TryAgainScan = try_again_->isChecked();
  settings.ScanAttempts = attempts_->value();
  settings.WaitAfterEachAttempt = wait_ms_->value();

  settings.UseExternalArchivator = external_->isChecked();
  // The five values name the chosen archiver; all empty when none is chosen.
  const int chosen = archivators_->currentIndex();
  // The combo rows mirror archivator_items_ in order, so the index picks the matching copy.
  const TArchivatorItem* item =
      chosen >= 0 ? &archivator_items_[static_cast<std::size_t>(chosen)] : nullptr;
  settings.ExternalArchivatorName = item ? item->Name : std::string();
  settings.ExternalArchivatorFileName = item ? item->ExePath : std::string();
  settings.ExternalArchivatorExtension = item ? item->Extension : std::string();
  settings.ExternalArchivatorAddCommand = item ? item->AddFileCommand : std::string();
  settings.ExternalArchivatorExtractCommand = item ? item->ExtractCommand : std::string();

  settings.DontZipArchives = dont_zip_->isChecked();
  // The ticked states and texts go back into the same two settings that Load read them from.
  StoreDontZipEntries(DontZipEntryList(), settings.DontZipExtentions,
                      settings.DontZipExtentionsValue);
  settings.ChangeKeepFolderIcon = folder_icon_->isChecked();
}

}  // namespace bramble
