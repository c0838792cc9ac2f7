#pragma once
// The job properties dialog ("Keep Folder Attributes"): edits one job through a private working
// copy, so Cancel leaves the job untouched and OK writes it back only after its checks pass.
// Created once with the main window and reused for every job.

#include <QDialog>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "core/editor/job_edit_rules.h"
#include "core/editor/job_properties_rules.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class QTableWidget;
class QTabWidget;
class QTimer;

namespace bramble {

class TKeepFileItem;
class UserDialogs;

class TFormAttributes : public QDialog {
  Q_OBJECT

 public:
  // The result code of "Scan Now!" (beside QDialog::Accepted and Rejected).
  static constexpr int kScanNowResult = 2;

  explicit TFormAttributes(QWidget* parent = nullptr);
  ~TFormAttributes() override;

  // The process-wide formatter list (not owned; may be null) and where messages go (null: Qt's
  // message boxes).
  void SetFormatters(std::vector<std::string>* formatters) { Formatters_ = formatters; }
  void SetDialogs(UserDialogs* dialogs) { Dialogs_ = dialogs; }

  // Shows the dialog modally on `job` and writes the result back into it on OK. A new job with a
  // work folder is a duplicate: its settings are the template; one without starts from defaults.
  // `page` is the tab shown first (the Schedule view opens the schedule's).
  TEditResult Edit(TKeepFileItem& job, bool create_new, int page = 0);
  // The non-modal half of Edit: fills the controls from `job` (or the defaults).
  void Open(TKeepFileItem& job, bool create_new, int page = 0);
  // What OK does: the checks, then the write-back. False (the dialog stays) when a check failed.
  bool TryAccept();

  // The working copy, the filling flag and the new-job flag.
  std::unique_ptr<TKeepFileItem> KeepItem;
  bool Setting = false;
  bool CreateNew = false;

  QTabWidget* Pages() const { return Pages_; }

 signals:

 private:
  // Page construction (job_properties_pages.cpp).
  QWidget* BuildSettingsPage();
  QWidget* BuildAdditionalPage();
  QWidget* BuildIncludePage();
  QWidget* BuildShortcutPage();
  QWidget* BuildSchedulePage();
  QWidget* BuildMaskList(QListWidget*& list, const QString& name, bool folders);
  void ConnectLiveRules();

  // Controls and job (job_properties_binding.cpp).
  void LoadControls(const TKeepFileItem& job);
  void StoreControls(TKeepFileItem& job) const;
  void SetDefaultAttributes(const TKeepFileItem* templ);
  TKeepFileAction ChosenAction() const;
  KeepTimeControls ChosenKeepTime() const;
  void ShowKeepTime(const KeepTimeControls& keep);
  void FillFormatters();
  // "Add format": the formatter editor on the chosen formatter; its result joins the list.
  void AddFormat();
  void SelectFormatter(const std::string& formatter);
  std::string ChosenFormatter() const;
  QLineEdit* ChosenDestination() const;

  // Live rules (job_properties_rules_view.cpp).
  void ApplyAction();
  void UpdateLinks();
  void UpdateShortcutExample();
  void CheckFormatter();
  void UpdateSlider();
  void ScheduleChanged();
  void RefreshScheduleLines();
  void NormalizeTimeEdit();
  void ShowFailure(const PropertiesFailure& failure);
  void Tell(const QStringList& lines);
  static void Colour(QWidget* widget, bool wrong);

  std::vector<std::string>* Formatters_ = nullptr;
  UserDialogs* Dialogs_ = nullptr;
  TKeepFileItem* Job_ = nullptr;
  QTimer* ClockTimer_ = nullptr;

  QTabWidget* Pages_ = nullptr;
  // Settings
  QLineEdit* EditDescription = nullptr;
  QLineEdit* EditFolder = nullptr;
  // In the order delete, recycle bin, move, copy, archive, report.
  std::array<QRadioButton*, 6> RadioAction{};
  QLineEdit* EditMoveDestination = nullptr;
  QLineEdit* EditCopyDestination = nullptr;
  QSpinBox* SpinKeep = nullptr;
  QComboBox* ComboKeepUnit = nullptr;
  // Creation, Modification, Last Access.
  std::array<QRadioButton*, 3> RadioDate{};
  QLineEdit* EditMask = nullptr;
  QLabel* LabelDestinationNote = nullptr;
  // Additional
  QCheckBox* CheckSubfolders = nullptr;
  QCheckBox* CheckDeleteEmpty = nullptr;
  QCheckBox* CheckReadOnly = nullptr;
  QCheckBox* CheckKeepStructure = nullptr;
  QLabel* LabelKeepStructureNote = nullptr;
  QCheckBox* CheckPurgeAllOld = nullptr;
  QCheckBox* CheckZip = nullptr;
  QCheckBox* CheckTouchSource = nullptr;
  QCheckBox* CheckTouchDest = nullptr;
  // Creation, last access, last write of each touch option.
  std::array<QCheckBox*, 3> TouchSourceTimes{};
  std::array<QCheckBox*, 3> TouchDestTimes{};
  QComboBox* ComboFormatter = nullptr;
  QPushButton* ButtonAddFormat = nullptr;
  QLabel* LabelFormatterNote = nullptr;
  QRadioButton* RadioRewrite = nullptr;
  QRadioButton* RadioNewName = nullptr;
  QLabel* LabelNewNameNote = nullptr;
  QSlider* SliderPriority = nullptr;
  // Include / Exclude
  QTabWidget* IncludePages = nullptr;
  QListWidget* ListInclude = nullptr;
  QListWidget* ListIgnore = nullptr;
  QListWidget* ListEmptyFolders = nullptr;
  QCheckBox* CheckLogIncluded = nullptr;
  QCheckBox* CheckLogNotIncluded = nullptr;
  QLabel* LabelLogNote = nullptr;
  QCheckBox* CheckLogIgnored = nullptr;
  QCheckBox* CheckRecreateEmpty = nullptr;
  // Shortcut
  QCheckBox* CheckShortcut = nullptr;
  QCheckBox* CheckDeleteBadShortcut = nullptr;
  QCheckBox* CheckShortcutFolder = nullptr;
  QCheckBox* CheckShortcutURL = nullptr;
  QLineEdit* EditURL = nullptr;
  QTableWidget* GridExample = nullptr;
  QCheckBox* CheckHelpFile = nullptr;
  QLineEdit* EditHelpName = nullptr;
  QPlainTextEdit* MemoHelpText = nullptr;
  // Schedule
  std::array<QCheckBox*, 7> CheckDays{};
  QRadioButton* RadioAt = nullptr;
  QLineEdit* EditTime = nullptr;
  QRadioButton* RadioEvery = nullptr;
  QSlider* SliderEvery = nullptr;
  QLabel* LabelEvery = nullptr;
  QComboBox* ComboEveryUnit = nullptr;
  QPushButton* ButtonScanNow = nullptr;
  QLabel* LabelLastScan = nullptr;
  QLabel* LabelCurrentTime = nullptr;
  QLabel* LabelNextScan = nullptr;
  QLabel* LabelKeepTime = nullptr;
};

}  // namespace bramble
