/*
 * Builds the Additional settings page from two groups of controls and moves their values between
 * the page and a Settings object: Load fills the controls and Store reads them back. The Check Now
 * button only re-emits CheckNowClicked, and SetCheckNowEnabled lets the owner turn it off.
 */
#include "desktop/settings_additional_page.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "desktop/ui_text.h"

namespace bramble {
namespace {

// Upper end of the spin box: Load with a larger value shows this maximum, and Store then saves it.
constexpr int kMaxJobsAtOnce = 100;

}  // namespace

SettingsAdditionalPage::SettingsAdditionalPage(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);

  auto* start_group = new QGroupBox(UiText("Start settings"), this);
  auto* start_form = new QFormLayout(start_group);
  start_by_turns_ = new QCheckBox(UiText("Create queue for starting jobs"));
  start_form->addRow(start_by_turns_);
  start_max_ = new QSpinBox;
  // The job manager ignores limits below 1.
  start_max_->setRange(1, kMaxJobsAtOnce);
  start_form->addRow(UiText("Maximum starts jobs at one time: "), start_max_);
  layout->addWidget(start_group);

  auto* internet_group = new QGroupBox(UiText("Internet settings"), this);
  auto* internet_form = new QFormLayout(internet_group);
  check_new_versions_ = new QCheckBox(UiText("Check web site for new versions "));
  check_now_ = new QPushButton(UiText("Check Now"));
  auto* check_row = new QHBoxLayout;
  check_row->addWidget(check_new_versions_);
  check_row->addWidget(check_now_);
  check_row->addStretch(1);
  internet_form->addRow(check_row);
  update_address_ = new QLineEdit;
  // The placeholder is only a hint; an empty field is stored as an empty address.
  update_address_->setPlaceholderText("https://");
  internet_form->addRow(UiText("Version file address:"), update_address_);
  layout->addWidget(internet_group);
  layout->addStretch(1);

  connect(check_now_, &QPushButton::clicked, this, &SettingsAdditionalPage::CheckNowClicked);
}

void SettingsAdditionalPage::Load(const Settings& settings) {
  start_by_turns_->setChecked(settings.StartByTurns);
  start_max_->setValue(settings.StartMaxAtOnce);
  check_new_versions_->setChecked(settings.CheckNewVersions);
  update_address_->setText(QString::fromStdString(settings.UpdateCheckAddress));
}

void SettingsAdditionalPage::Store(Settings& settings) const {
  settings.StartByTurns = start_by_turns_->isChecked();
  settings.StartMaxAtOnce = start_max_->value();
  settings.CheckNewVersions = check_new_versions_->isChecked();
  // A typed address is trimmed, so " x " is stored as "x".
  settings.UpdateCheckAddress = update_address_->text().trimmed().toStdString();
}

void SettingsAdditionalPage::SetCheckNowEnabled(bool enabled) {
  check_now_->setEnabled(enabled);
}

}  // namespace bramble
