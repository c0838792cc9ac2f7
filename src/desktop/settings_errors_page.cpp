/*
 * Builds the error-reporting settings page. It has a folder field with a red "missing" label, a
 * screenshot switch with two radio choices for what is captured, two mail checkboxes, and a send
 * button whose click is passed on as the SendReportClicked signal. UpdateState shows the warning
 * while the typed text is not an existing directory, and enables the capture choices only while
 * screenshots are on. It runs on every folder edit, on every screenshot toggle, at the end of
 * construction and after Load. Load copies the settings into the controls; Store copies them back,
 * but writes the folder only when it exists.
 */
#include "desktop/settings_errors_page.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "desktop/settings_folder_edit.h"
#include "desktop/ui_text.h"

namespace bramble {

SettingsErrorsPage::SettingsErrorsPage(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);

  auto* report_group = new QGroupBox(UiText("Error Reporting"), this);
  auto* form = new QFormLayout(report_group);
  folder_ = new SettingsFolderEdit;
  folder_missing_ = new QLabel(UiText("Not Exists !!!"));
  folder_missing_->setStyleSheet("color: red");
  auto* folder_row = new QHBoxLayout;
  folder_row->addWidget(folder_, 1);
  folder_row->addWidget(folder_missing_);
  form->addRow(UiText("Folder of Logs of Errors:"), folder_row);
  screenshots_ = new QCheckBox(UiText("Generate screenshots"));
  active_window_ = new QRadioButton(UiText("Active Form"));
  desktop_ = new QRadioButton(UiText("Desktop"));
  // Both radio buttons end up with the report group box as their parent widget through the
  // layouts, so Qt's auto-exclusivity lets only one be checked; the active window is the choice
  // before any Load.
  active_window_->setChecked(true);
  auto* screenshot_row = new QHBoxLayout;
  screenshot_row->addWidget(screenshots_);
  screenshot_row->addWidget(active_window_);
  screenshot_row->addWidget(desktop_);
  screenshot_row->addStretch(1);
  form->addRow(screenshot_row);
  layout->addWidget(report_group);

  auto* mail_group = new QGroupBox(UiText("Sending Report of bugs by Email"), this);
  auto* mail_layout = new QVBoxLayout(mail_group);
  attach_ = new QCheckBox(UiText("Attach screenshots to report"));
  delete_after_ =
      new QCheckBox(UiText("Delete log-file and screenshots of errors after sending email"));
  mail_layout->addWidget(attach_);
  mail_layout->addWidget(delete_after_);
  send_ = new QPushButton(UiText("Send Occured Errors to Support"));
  send_->setObjectName("SendErrorsButton");
  auto* send_row = new QHBoxLayout;
  send_row->addWidget(send_);
  send_row->addStretch(1);
  mail_layout->addLayout(send_row);
  layout->addWidget(mail_group);
  layout->addStretch(1);

  connect(folder_, &SettingsFolderEdit::FolderEdited, this, &SettingsErrorsPage::UpdateState);
  connect(screenshots_, &QCheckBox::toggled, this, &SettingsErrorsPage::UpdateState);
  connect(send_, &QPushButton::clicked, this, &SettingsErrorsPage::SendReportClicked);
  // Runs once so the page starts consistent: the folder is empty, so the warning is visible, and
  // the box is unchecked, so both capture choices are disabled.
  UpdateState();
}

bool SettingsErrorsPage::FolderExists() const {
  const std::string folder = folder_->Folder();
  // An empty text counts as missing without asking QFileInfo; a path that names a file rather than
  // a directory also counts as missing.
  return !folder.empty() && QFileInfo(QString::fromStdString(folder)).isDir();
}

void SettingsErrorsPage::UpdateState() {
  folder_missing_->setVisible(!FolderExists());
  // The capture choices keep their checked state while disabled, so turning screenshots back on
  // restores the earlier choice.
  active_window_->setEnabled(screenshots_->isChecked());
  desktop_->setEnabled(screenshots_->isChecked());
}

void SettingsErrorsPage::Load(const Settings& settings) {
  folder_->SetFolder(settings.ErrorLogPath);
  screenshots_->setChecked(settings.ErrorGenerateScreenshots);
  // Other numbers keep the choice the page shows.
  if (settings.ErrorGenerateScreenshotsType == 0) active_window_->setChecked(true);
  if (settings.ErrorGenerateScreenshotsType == 1) desktop_->setChecked(true);
  attach_->setChecked(settings.ErrorAttachScreenshotsToReportEmail);
  delete_after_->setChecked(settings.ErrorDeleteLogFilesAfterSendingEmail);
  // Needed because setChecked emits toggled and setText emits textChanged only when the value
  // really changes; without this call, a Load that changes nothing could leave a stale warning or
  // stale enabled states.
  UpdateState();
}

void SettingsErrorsPage::Store(Settings& settings) const {
  // Example: an existing "C:/logs" is stored as "C:/logs/"; an empty or missing folder leaves
  // ErrorLogPath as it was.
  if (FolderExists()) settings.ErrorLogPath = WithTrailingSlash(folder_->Folder());
  settings.ErrorGenerateScreenshots = screenshots_->isChecked();
  // Anything but the desktop choice stores 0, so a type other than 0 or 1 read by Load comes back
  // as 0 or 1.
  settings.ErrorGenerateScreenshotsType = desktop_->isChecked() ? 1 : 0;
  settings.ErrorAttachScreenshotsToReportEmail = attach_->isChecked();
  settings.ErrorDeleteLogFilesAfterSendingEmail = delete_after_->isChecked();
}

}  // namespace bramble
