#include "desktop/settings_panel.h"

#include <QTabWidget>
#include <QVBoxLayout>

namespace bramble {

// The first form: the six pages without their controls.
SettingsPanel::SettingsPanel(QWidget* parent) : QWidget(parent), pages_(new QTabWidget(this)) {
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pages_);
  for (const char* page : {"Program", "Logs", "Service", "Additional", "Messages", "Testing && Errors"}) {
    pages_->addTab(new QWidget, page);
  }
}

SettingsPanel::~SettingsPanel() = default;
void SettingsPanel::Load(const Settings&) {}
void SettingsPanel::Store(Settings&) const {}
void SettingsPanel::SetServiceInstalled(bool) {}
void SettingsPanel::SetCheckNowEnabled(bool) {}

}  // namespace bramble
