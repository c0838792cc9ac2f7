/*
 * Declares a widget that is filled with Load and read back with Store. Getters expose each
 * control, and CheckNowClicked reports a press of the button while the check itself is left to the
 * owner.
 */
#pragma once
// The "Additional" page of the settings: the start queue of jobs and the update check.

#include <QWidget>

#include "core/settings/settings.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace bramble {

class SettingsAdditionalPage : public QWidget {
  Q_OBJECT

 public:
  explicit SettingsAdditionalPage(QWidget* parent = nullptr);

  // Load and Store touch only the four Settings fields that this page shows.
  void Load(const Settings& settings);
  void Store(Settings& settings) const;
  void SetCheckNowEnabled(bool enabled);

  QCheckBox* StartByTurns() const { return start_by_turns_; }
  QSpinBox* StartMaxAtOnce() const { return start_max_; }
  QCheckBox* CheckNewVersions() const { return check_new_versions_; }
  QLineEdit* UpdateAddress() const { return update_address_; }
  QPushButton* CheckNowButton() const { return check_now_; }

 signals:
  void CheckNowClicked();

 private:
  QCheckBox* start_by_turns_ = nullptr;
  QSpinBox* start_max_ = nullptr;
  QCheckBox* check_new_versions_ = nullptr;
  QLineEdit* update_address_ = nullptr;
  QPushButton* check_now_ = nullptr;
};

}  // namespace bramble
