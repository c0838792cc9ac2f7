#pragma once
// The "Service" page of the settings: whether closing the program starts the service, and the
// buttons that install and uninstall it.

#include <QWidget>

#include "core/settings/settings.h"

class QCheckBox;
class QPushButton;

namespace bramble {

class SettingsServicePage : public QWidget {
  Q_OBJECT

 public:
  explicit SettingsServicePage(QWidget* parent = nullptr);

  void Load(const Settings& settings);
  void Store(Settings& settings) const;
  // Only the button that changes the state is enabled.
  void SetServiceInstalled(bool installed);

  QCheckBox* StartWhenClose() const { return start_when_close_; }
  QPushButton* InstallButton() const { return install_; }
  QPushButton* UninstallButton() const { return uninstall_; }

 signals:
  void InstallServiceClicked();
  void UninstallServiceClicked();

 private:
  QCheckBox* start_when_close_ = nullptr;
  QPushButton* install_ = nullptr;
  QPushButton* uninstall_ = nullptr;
};

}  // namespace bramble
