/*
 * Builds the settings page with one check box for starting the service on close and two buttons
 * for installing and uninstalling it. Load and Store copy only the check box, to and from
 * Settings.StartServiceWhenClose. The buttons do no work here: their clicks are passed on as the
 * page's own signals, and SetServiceInstalled decides which of them can be pressed.
 */
#include "desktop/settings_service_page.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "desktop/ui_text.h"

namespace bramble {

SettingsServicePage::SettingsServicePage(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  auto* group = new QGroupBox(UiText("Service settings"), this);
  auto* group_layout = new QVBoxLayout(group);
  start_when_close_ = new QCheckBox(UiText("Start service when close program"));
  group_layout->addWidget(start_when_close_);
  auto* buttons = new QHBoxLayout;
  install_ = new QPushButton(UiText("Install Service"));
  uninstall_ = new QPushButton(UiText("Uninstall Service"));
  buttons->addWidget(install_);
  buttons->addWidget(uninstall_);
  buttons->addStretch(1);
  group_layout->addLayout(buttons);
  layout->addWidget(group);
  layout->addStretch(1);
  // Until the main window has asked the system, neither is offered.
  install_->setEnabled(false);
  uninstall_->setEnabled(false);
  // The page only reports the click. The install or uninstall belongs to whatever is connected to
  // these signals.
  connect(install_, &QPushButton::clicked, this, &SettingsServicePage::InstallServiceClicked);
  connect(uninstall_, &QPushButton::clicked, this, &SettingsServicePage::UninstallServiceClicked);
}

void SettingsServicePage::Load(const Settings& settings) {
  start_when_close_->setChecked(settings.StartServiceWhenClose);
}

void SettingsServicePage::Store(Settings& settings) const {
  settings.StartServiceWhenClose = start_when_close_->isChecked();
}

// After any call exactly one of the two buttons is enabled, so the user cannot install twice or
// uninstall a service that is not there.
void SettingsServicePage::SetServiceInstalled(bool installed) {
  install_->setEnabled(!installed);
  uninstall_->setEnabled(installed);
}

}  // namespace bramble
