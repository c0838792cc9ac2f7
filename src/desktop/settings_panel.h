#pragma once
// The Settings view: six pages ("Program", "Logs", "Service", "Additional", "Messages",
// "Testing && Errors") showing the program settings. Load fills the controls, Store writes them
// back; the buttons that act at once are signals for the main window.

#include <QWidget>

#include "core/settings/settings.h"

class QTabWidget;

namespace bramble {

class SettingsPanel : public QWidget {
  Q_OBJECT

 public:
  explicit SettingsPanel(QWidget* parent = nullptr);
  ~SettingsPanel() override;

  void Load(const Settings& settings);
  // Writes every value the pages show into `settings`; the others stay.
  void Store(Settings& settings) const;

  // "Install Service" and "Uninstall Service" follow whether the service is installed.
  void SetServiceInstalled(bool installed);
  // "Check Now" is disabled while a check runs.
  void SetCheckNowEnabled(bool enabled);
  QTabWidget* Pages() const { return pages_; }

 signals:
  void InstallServiceClicked();
  void UninstallServiceClicked();
  void CheckNowClicked();

 private:
  QTabWidget* pages_ = nullptr;
};

}  // namespace bramble
