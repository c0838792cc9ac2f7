#pragma once
// The Schedule view of the main window.

#include <QWidget>

#include "desktop/view_context.h"

namespace bramble {

class SchedulePanel final : public QWidget {
  Q_OBJECT

 public:
  explicit SchedulePanel(ViewContext context, QWidget* parent = nullptr);

  // The main window shows the view: refresh what depends on the jobs.
  void Activate();

 private:
  ViewContext Context;
};

}  // namespace bramble
