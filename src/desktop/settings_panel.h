#pragma once
// The Settings view: six pages ("Program", "Logs", "Service", "Additional", "Messages",
// "Testing && Errors") showing the program settings. Load fills the controls, Store writes them
// back; the buttons that act at once are signals for the main window.

#include <QWidget>

#include "core/settings/settings.h"

class QTabWidget;

namespace bramble {

class SettingsAdditionalPage;
class SettingsErrorsPage;
class SettingsLogsPage;
class SettingsMessagesPage;
class SettingsProgramPage;
class SettingsServicePage;
class TArchivatorList;
class TBSWEventList;

class SettingsPanel : public QWidget {
  Q_OBJECT

 public:
  explicit SettingsPanel(QWidget* parent = nullptr);
  ~SettingsPanel() override;

  // "Testing && Errors" is shown only when ShowErrorSettingsTab is on.
  void Load(const Settings& settings);
  // Writes every value the pages show into `settings`; the others stay.
  void Store(Settings& settings) const;

  // "Install Service" and "Uninstall Service" follow whether the service is installed.
  void SetServiceInstalled(bool installed);
  // "Check Now" is disabled while a check runs.
  void SetCheckNowEnabled(bool enabled);
  // The external archivers the "Program" page offers; call before Load and after the list
  // changes.
  void SetArchivators(const TArchivatorList& list);
  // The events the "Messages" page lists.
  void SetEvents(const TBSWEventList& events);
  QTabWidget* Pages() const { return pages_; }

  SettingsProgramPage* ProgramPage() const { return program_; }
  SettingsLogsPage* LogsPage() const { return logs_; }
  SettingsServicePage* ServicePage() const { return service_; }
  SettingsAdditionalPage* AdditionalPage() const { return additional_; }
  SettingsMessagesPage* MessagesPage() const { return messages_; }
  SettingsErrorsPage* ErrorsPage() const { return errors_; }

 signals:
  void InstallServiceClicked();
  void UninstallServiceClicked();
  void CheckNowClicked();
  void ConvertOldLogsClicked();
  void ArchivatorsClicked();
  void ExtentionsClicked();
  void SmtpSettingsClicked();
  void ContactListClicked();

 private:
  QTabWidget* pages_ = nullptr;
  SettingsProgramPage* program_ = nullptr;
  SettingsLogsPage* logs_ = nullptr;
  SettingsServicePage* service_ = nullptr;
  SettingsAdditionalPage* additional_ = nullptr;
  SettingsMessagesPage* messages_ = nullptr;
  SettingsErrorsPage* errors_ = nullptr;
};

}  // namespace bramble
