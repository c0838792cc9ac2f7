/*
 * Hosts six settings pages in tabs and re-emits each page's action buttons as its own signals, so
 * the owner connects only to the panel. Load and Store walk the pages in one fixed order, and each
 * page reads or writes its own part of the same Settings object; Load also shows or hides the
 * errors tab. The Set* methods pass states and lists through to the page that displays them.
 */
#include "desktop/settings_panel.h"

#include <QTabWidget>
#include <QVBoxLayout>

#include "desktop/settings_additional_page.h"
#include "desktop/settings_errors_page.h"
#include "desktop/settings_logs_page.h"
#include "desktop/settings_messages_page.h"
#include "desktop/settings_program_page.h"
#include "desktop/settings_service_page.h"
#include "desktop/ui_text.h"

namespace bramble {

// The pages start without a parent; addTab reparents them to the tab widget, which then owns them.
SettingsPanel::SettingsPanel(QWidget* parent)
    : QWidget(parent),
      pages_(new QTabWidget(this)),
      program_(new SettingsProgramPage),
      logs_(new SettingsLogsPage),
      service_(new SettingsServicePage),
      additional_(new SettingsAdditionalPage),
      messages_(new SettingsMessagesPage),
      errors_(new SettingsErrorsPage) {
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pages_);
  pages_->addTab(program_, UiText("Program"));
  pages_->addTab(logs_, UiText("Logs"));
  pages_->addTab(service_, UiText("Service"));
  pages_->addTab(additional_, UiText("Additional"));
  pages_->addTab(messages_, UiText("Messages"));
  // In Qt tab text "&&" shows a single ampersand rather than marking a shortcut.
  pages_->addTab(errors_, UiText("Testing && Errors"));

  connect(service_, &SettingsServicePage::InstallServiceClicked, this,
          &SettingsPanel::InstallServiceClicked);
  connect(service_, &SettingsServicePage::UninstallServiceClicked, this,
          &SettingsPanel::UninstallServiceClicked);
  connect(additional_, &SettingsAdditionalPage::CheckNowClicked, this,
          &SettingsPanel::CheckNowClicked);
  connect(logs_, &SettingsLogsPage::ConvertOldLogsClicked, this,
          &SettingsPanel::ConvertOldLogsClicked);
  connect(program_, &SettingsProgramPage::ArchivatorsClicked, this,
          &SettingsPanel::ArchivatorsClicked);
  connect(program_, &SettingsProgramPage::ExtentionsClicked, this,
          &SettingsPanel::ExtentionsClicked);
  connect(messages_, &SettingsMessagesPage::SmtpSettingsClicked, this,
          &SettingsPanel::SmtpSettingsClicked);
  connect(messages_, &SettingsMessagesPage::ContactListClicked, this,
          &SettingsPanel::ContactListClicked);
}

SettingsPanel::~SettingsPanel() = default;

void SettingsPanel::Load(const Settings& settings) {
  program_->Load(settings);
  logs_->Load(settings);
  service_->Load(settings);
  additional_->Load(settings);
  messages_->Load(settings);
  errors_->Load(settings);
  // The tab is only hidden, not removed, so errors_ keeps its index and the page still takes part
  // in Store.
  pages_->setTabVisible(pages_->indexOf(errors_), settings.ShowErrorSettingsTab);
}

void SettingsPanel::Store(Settings& settings) const {
  program_->Store(settings);
  logs_->Store(settings);
  service_->Store(settings);
  additional_->Store(settings);
  messages_->Store(settings);
  // Runs even while the errors tab is hidden, so that page's values are written back too.
  errors_->Store(settings);
}

void SettingsPanel::SetServiceInstalled(bool installed) {
  service_->SetServiceInstalled(installed);
}
void SettingsPanel::SetCheckNowEnabled(bool enabled) {
  additional_->SetCheckNowEnabled(enabled);
}
void SettingsPanel::SetArchivators(const TArchivatorList& list) {
  program_->SetArchivators(list);
}
void SettingsPanel::SetEvents(const TBSWEventList& events) {
  messages_->SetEvents(events);
}

}  // namespace bramble
