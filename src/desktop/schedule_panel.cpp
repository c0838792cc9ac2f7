#include "desktop/schedule_panel.h"

#include <QLabel>
#include <QVBoxLayout>

#include "desktop/ui_text.h"

namespace bramble {

SchedulePanel::SchedulePanel(ViewContext context, QWidget* parent) : QWidget(parent), Context(std::move(context)) {
  setObjectName("SchedulePanel");
  auto* layout = new QVBoxLayout(this);
  auto* label = new QLabel(UiText("Schedule"), this);
  label->setObjectName("PageTitle");
  label->setAlignment(Qt::AlignCenter);
  layout->addWidget(label);
}

void SchedulePanel::Activate() {}

}  // namespace bramble
