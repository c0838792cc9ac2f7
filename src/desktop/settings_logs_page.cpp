/*
 * Builds the log settings page: the log folder, the amount of recent log to show, three exclusive
 * logging modes, a limit box, and a button for converting old logs that is passed on as a signal.
 * The limit box takes its range, suffix and enabled state from the chosen mode through ApplyMode,
 * which reads them from kModeLimits. A mode clicked by the user also resets the limit to that
 * mode's start value, while Load keeps the stored limit. Store writes everything back, the folder
 * always with a trailing slash.
 */
#include "desktop/settings_logs_page.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "desktop/settings_folder_edit.h"
#include "desktop/ui_text.h"

namespace bramble {
namespace {

// Upper bound, in kilobytes, of the show-last box; its lower bound is 1.
constexpr int kMaxLastActionsKb = 100'000;

// Per logging mode: the limit's range and the value it starts with when the mode is chosen.
struct ModeLimit {
  int minimum;
  int maximum;
  int start;
};
// Indexed by mode, so the order must match the captions and modes_; mode 2's range of 0 to 0 pins
// the box at 0.
constexpr ModeLimit kModeLimits[] = {
    {1, 100'000, 1000},  // kilobytes kept in the one file
    {1, 365, 31},        // days kept
    {0, 0, 0},           // one file per weekday: no limit
};

}  // namespace

SettingsLogsPage::SettingsLogsPage(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);

  auto* settings_group = new QGroupBox(UiText("Log settings"), this);
  auto* form = new QFormLayout(settings_group);
  folder_ = new SettingsFolderEdit;
  form->addRow(UiText("Log folder:"), folder_);
  last_actions_ = new QSpinBox;
  last_actions_->setRange(1, kMaxLastActionsKb);
  auto* last_actions_row = new QHBoxLayout;
  last_actions_row->addWidget(last_actions_);
  last_actions_row->addWidget(new QLabel(UiText("KB of log file data")));
  last_actions_row->addStretch(1);
  form->addRow(UiText("Show Last Keep Actions:"), last_actions_row);
  layout->addWidget(settings_group);

  auto* mode_group = new QGroupBox(UiText("Logging mode"), this);
  auto* mode_layout = new QVBoxLayout(mode_group);
  // Button ids equal the mode numbers, so idClicked hands the mode straight to ApplyMode; the
  // group also makes the three buttons exclusive.
  auto* buttons = new QButtonGroup(this);
  const char* captions[] = {"Log everything in one file", "Log each day in its own file",
                            "Log each day by day of week"};
  for (int mode = 0; mode < 3; ++mode) {
    modes_[mode] = new QRadioButton(UiText(captions[mode]));
    buttons->addButton(modes_[mode], mode);
    mode_layout->addWidget(modes_[mode]);
  }
  mode_layout->addWidget(
      new QLabel(UiText("After logging mode is changed, the old log files "
                        "cannot be visualized at the Logs page. New "
                        "log-files will be created with a new logging mode.")));
  layout->addWidget(mode_group);

  auto* size_group = new QGroupBox(UiText("Log file size"), this);
  auto* size_layout = new QHBoxLayout(size_group);
  max_size_ = new QSpinBox;
  size_layout->addWidget(max_size_);
  size_layout->addStretch(1);
  layout->addWidget(size_group);

  convert_ = new QPushButton(UiText("Convert old logs (*.log) to the new format (*.v214.log)"));
  layout->addWidget(convert_, 0, Qt::AlignLeft);
  layout->addStretch(1);

  // Before any Load the page shows mode 2, with the limit box at 0 and disabled.
  modes_[2]->setChecked(true);
  ApplyMode(2, true);
  // Only a mode the user picks changes the limit; Load sets the stored one.
  connect(buttons, &QButtonGroup::idClicked, this, [this](int mode) { ApplyMode(mode, true); });
  connect(convert_, &QPushButton::clicked, this, &SettingsLogsPage::ConvertOldLogsClicked);
}

int SettingsLogsPage::Mode() const {
  for (int mode = 0; mode < 3; ++mode) {
    if (modes_[mode]->isChecked()) return mode;
  }
  // Reached only when no button is checked; it gives the same mode 2 that Load uses for unknown
  // numbers.
  return 2;
}

void SettingsLogsPage::ApplyMode(int mode, bool reset) {
  const ModeLimit& limit = kModeLimits[mode];
  max_size_->setRange(limit.minimum, limit.maximum);
  // Only mode 2 has a maximum of 0, so it is the only mode that disables the box.
  max_size_->setEnabled(limit.maximum > 0);
  max_size_->setSuffix(mode == 0   ? " " + UiText("( Max, KB )")
                       : mode == 1 ? " " + UiText("( Max, Days )")
                                   : QString());
  // Example: clicking mode 1 sets the range to 1..365 and the value to 31.
  if (reset) max_size_->setValue(limit.start);
}

void SettingsLogsPage::Load(const Settings& settings) {
  folder_->SetFolder(settings.LogPath);
  last_actions_->setValue(settings.ShowLastKeepActions);
  // Any mode but 0 and 1 counts as 2 in this program.
  const int mode =
      settings.LoggingMode == 0 || settings.LoggingMode == 1 ? settings.LoggingMode : 2;
  modes_[mode]->setChecked(true);
  // The range has to be set before the stored value, or setValue would clamp it to the previous
  // mode's range; reset is false so the start value does not replace the stored one.
  ApplyMode(mode, false);
  // A stored limit outside the mode's range shows (and is kept) as the nearest allowed value.
  max_size_->setValue(settings.MaxLogSize);
  // Once the settings say old logs are converted, the button is hidden.
  convert_->setVisible(!settings.IsConvertedOldLogsToNewFormat);
}

void SettingsLogsPage::Store(Settings& settings) const {
  settings.LogPath = WithTrailingSlash(folder_->Folder());
  settings.ShowLastKeepActions = last_actions_->value();
  settings.LoggingMode = Mode();
  // In mode 2 this always stores 0, the only value the range allows.
  settings.MaxLogSize = max_size_->value();
}

}  // namespace bramble
