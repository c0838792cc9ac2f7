#pragma once
// The "Testing && Errors" page of the settings: where error reports are kept, whether they carry
// screenshots (of the active window or the whole desktop), and what sending a report by mail does.

#include <QWidget>

#include "core/settings/settings.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace bramble {

class SettingsFolderEdit;

class SettingsErrorsPage : public QWidget {
  Q_OBJECT

 public:
  explicit SettingsErrorsPage(QWidget* parent = nullptr);

  void Load(const Settings& settings);
  // The folder is taken only when it exists; otherwise the stored one stays.
  void Store(Settings& settings) const;

  SettingsFolderEdit* ErrorFolder() const { return folder_; }
  QLabel* FolderMissing() const { return folder_missing_; }
  QCheckBox* Screenshots() const { return screenshots_; }
  QRadioButton* ActiveWindow() const { return active_window_; }
  QRadioButton* WholeDesktop() const { return desktop_; }
  QCheckBox* AttachScreenshots() const { return attach_; }
  QCheckBox* DeleteAfterSending() const { return delete_after_; }
  QPushButton* SendButton() const { return send_; }

 signals:
  // "Send Occured Errors to Support".
  void SendReportClicked();

 private:
  bool FolderExists() const;
  void UpdateState();

  SettingsFolderEdit* folder_ = nullptr;
  QLabel* folder_missing_ = nullptr;
  QCheckBox* screenshots_ = nullptr;
  QRadioButton* active_window_ = nullptr;
  QRadioButton* desktop_ = nullptr;
  QCheckBox* attach_ = nullptr;
  QCheckBox* delete_after_ = nullptr;
  QPushButton* send_ = nullptr;
};

}  // namespace bramble
