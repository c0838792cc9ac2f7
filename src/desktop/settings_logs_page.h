#pragma once
// The "Logs" page of the settings: the log folder, how much of a job's log the main window shows,
// the logging mode with its size limit, and the conversion of old logs.

#include <QWidget>

#include "core/settings/settings.h"

class QPushButton;
class QRadioButton;
class QSpinBox;

namespace bramble {

class SettingsFolderEdit;

class SettingsLogsPage : public QWidget {
  Q_OBJECT

 public:
  explicit SettingsLogsPage(QWidget* parent = nullptr);

  void Load(const Settings& settings);
  void Store(Settings& settings) const;

  SettingsFolderEdit* LogFolder() const { return folder_; }
  QSpinBox* ShowLastKeepActions() const { return last_actions_; }
  // 0 one file, 1 each day, 2 by day of week.
  QRadioButton* ModeButton(int mode) const { return modes_[mode]; }
  QSpinBox* MaxLogSize() const { return max_size_; }
  QPushButton* ConvertButton() const { return convert_; }

 signals:
  void ConvertOldLogsClicked();

 private:
  int Mode() const;
  // The limit's range for `mode`; `reset` also puts in the value a newly chosen mode starts with.
  void ApplyMode(int mode, bool reset);

  SettingsFolderEdit* folder_ = nullptr;
  QSpinBox* last_actions_ = nullptr;
  QRadioButton* modes_[3] = {};
  QSpinBox* max_size_ = nullptr;
  QPushButton* convert_ = nullptr;
};

}  // namespace bramble
