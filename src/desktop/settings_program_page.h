#pragma once
// The "Program" page of the settings: retrying failed file actions, the archiver (internal or an
// external one of the list) with the extensions never zipped, and the folder icons.

#include <QWidget>
#include <vector>

#include "core/editor/dont_zip_entries.h"
#include "core/naming/archivator_item.h"
#include "core/settings/settings.h"

class QCheckBox;
class QComboBox;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace bramble {

class TArchivatorList;

class SettingsProgramPage : public QWidget {
  Q_OBJECT

 public:
  explicit SettingsProgramPage(QWidget* parent = nullptr);

  // The external archivers to choose from, in list order; the choice is kept by name.
  void SetArchivators(const TArchivatorList& list);
  // The archivers offered, in list order (those of SetArchivators and the settings' own).
  const std::vector<TArchivatorItem>& Archivators() const { return archivator_items_; }
  // Makes the archiver of that name the chosen one (none when it is not offered).
  void SelectArchivator(const std::string& name);
  // The do-not-zip lines with their check marks, as shown and to show.
  std::vector<DontZipEntry> DontZipEntryList() const;
  void SetDontZipEntries(const std::vector<DontZipEntry>& entries);
  void Load(const Settings& settings);
  void Store(Settings& settings) const;

  QCheckBox* TryAgain() const { return try_again_; }
  QSpinBox* Attempts() const { return attempts_; }
  QSpinBox* WaitMs() const { return wait_ms_; }
  QRadioButton* InternalArchivator() const { return internal_; }
  QRadioButton* ExternalArchivator() const { return external_; }
  QComboBox* ArchivatorChoice() const { return archivators_; }
  QCheckBox* DontZip() const { return dont_zip_; }
  QListWidget* DontZipExtensions() const { return extensions_; }
  QCheckBox* FolderIcon() const { return folder_icon_; }

 signals:
  // "Archivators": the window that edits the archiver list (also asked for when the external
  // archiver is chosen while none is defined).
  void ArchivatorsClicked();
  // "Extentions": the window that edits the list of extensions.
  void ExtentionsClicked();

 private:
  void SetArchiverNote();
  QWidget* BuildScanGroup();
  QWidget* BuildArchivatorGroup();
  QWidget* BuildExplorerGroup();
  void FillArchivatorChoice(const std::string& selected_name);
  void ExternalChosen(bool on);
  void UpdateEnabled();

  std::vector<TArchivatorItem> archivator_items_;
  QCheckBox* try_again_ = nullptr;
  QSpinBox* attempts_ = nullptr;
  QSpinBox* wait_ms_ = nullptr;
  QRadioButton* internal_ = nullptr;
  QRadioButton* external_ = nullptr;
  QComboBox* archivators_ = nullptr;
  QPushButton* archivators_button_ = nullptr;
  QCheckBox* dont_zip_ = nullptr;
  QListWidget* extensions_ = nullptr;
  QPushButton* extensions_button_ = nullptr;
  QCheckBox* folder_icon_ = nullptr;
};

}  // namespace bramble
