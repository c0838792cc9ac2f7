#pragma once
// The Statistics view of the main window: the pages "Daily - Mounthly" (a job's bars and
// disk-space pies) and "Scan Biggest files" (the Top 100 and size tree of a folder).

#include <QWidget>

#include "desktop/view_context.h"

class QLabel;
class QTabWidget;

namespace bramble {

class BiggestFilesPage;
class StatisticsChartsPage;

class StatisticsPanel final : public QWidget {
  Q_OBJECT

 public:
  explicit StatisticsPanel(ViewContext context, QWidget* parent = nullptr);

  // The main window shows the view: the job chooser follows the job list and the selected job.
  void Activate();
  void ApplyTexts();

  QTabWidget* Pages() const { return FPages; }
  StatisticsChartsPage* Charts() const { return FCharts; }
  BiggestFilesPage* BiggestFiles() const { return FBiggest; }

 private:
  ViewContext Context;
  QLabel* FTitle = nullptr;
  QTabWidget* FPages = nullptr;
  StatisticsChartsPage* FCharts = nullptr;
  BiggestFilesPage* FBiggest = nullptr;
};

}  // namespace bramble
