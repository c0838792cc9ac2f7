#pragma once
// The Statistics view of the main window.

#include <QWidget>

#include "desktop/view_context.h"

namespace bramble {

class StatisticsPanel final : public QWidget {
  Q_OBJECT

 public:
  explicit StatisticsPanel(ViewContext context, QWidget* parent = nullptr);

  // The main window shows the view: refresh what depends on the jobs.
  void Activate();

 private:
  ViewContext Context;
};

}  // namespace bramble
