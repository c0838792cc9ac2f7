#include "desktop/statistics_panel.h"

#include <QLabel>
#include <QVBoxLayout>

#include "desktop/ui_text.h"

namespace bramble {

StatisticsPanel::StatisticsPanel(ViewContext context, QWidget* parent) : QWidget(parent), Context(std::move(context)) {
  setObjectName("StatisticsPanel");
  auto* layout = new QVBoxLayout(this);
  auto* label = new QLabel(UiText("Statistics"), this);
  label->setObjectName("PageTitle");
  label->setAlignment(Qt::AlignCenter);
  layout->addWidget(label);
}

void StatisticsPanel::Activate() {}

}  // namespace bramble
