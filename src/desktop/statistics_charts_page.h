#pragma once
// The "Daily - Mounthly" page of the Statistics view: a job, a month and a year are chosen and
// "Show" gathers the job's disk-space pies and its daily and monthly bars on
// TStatisticPrepareThread behind TStatisticPreparingForm; the charts can be copied, saved and
// printed.

#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "core/jobs/job_types.h"
#include "desktop/statistic_prepare_thread.h"
#include "desktop/view_context.h"

class QAction;
class QChart;
class QChartView;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace bramble {

class TStatisticPreparingForm;

class StatisticsChartsPage final : public QWidget {
  Q_OBJECT

 public:
  explicit StatisticsChartsPage(ViewContext context, QWidget* parent = nullptr);
  ~StatisticsChartsPage() override;
  StatisticsChartsPage(const StatisticsChartsPage&) = delete;
  StatisticsChartsPage& operator=(const StatisticsChartsPage&) = delete;

  // Fills the job chooser with every job's work folder, choosing `selected` (a row of the job
  // list) when there is one, else keeping the choice.
  void FillJobs(int selected);
  // "Show": clears the bars and starts gathering the chosen job's figures.
  void ShowStatistics();
  bool Busy() const { return FThread != nullptr; }

  // The daily and monthly charts as text, also put on the clipboard with their picture.
  void CopyToClipboard();
  // "Save Daily Statistics": the daily values as a text file (UTF-16, TAB-separated) at `path`;
  // false with a warning to the user when it cannot be written.
  bool SaveDaily(const QString& path);

  QComboBox* JobChooser() const { return FJobs; }
  QComboBox* MonthChooser() const { return FMonth; }
  QSpinBox* YearChooser() const { return FYear; }
  QChart* DailyChart() const;
  QChart* MonthlyChart() const;
  QChartView* WorkDrivePie() const { return FWorkPie; }
  QChartView* DestinationPie() const { return FDestinationPie; }
  // The picture the copy, save and print actions take.
  QWidget* ChartsArea() const { return FChartsArea; }
  // While the figures are gathered, else null.
  TStatisticPreparingForm* PreparingForm() const { return FPreparing; }
  // The last figures shown (empty before the first "Show").
  const TStatisticPrepared& Shown() const { return FShown; }

  void ApplyTexts();

 signals:
  // The figures of a "Show" are on the charts (also after a stop).
  void StatisticsShown();

 private:
  // Shared with the worker: whether the page still exists.
  struct State {
    std::atomic<bool> alive{true};
  };

  void CreateLayout();
  void CreateActions();
  void FillMonths();
  void Finish(std::shared_ptr<TStatisticPrepared> prepared);
  void SaveDailyChosen();
  void PrintDaily(bool preview);

  ViewContext Context;
  QComboBox* FJobs = nullptr;
  QComboBox* FMonth = nullptr;
  QSpinBox* FYear = nullptr;
  QPushButton* FShow = nullptr;
  QLabel* FJobLabel = nullptr;
  QLabel* FDiskLabel = nullptr;
  QChartView* FDaily = nullptr;
  QChartView* FMonthly = nullptr;
  QChartView* FWorkPie = nullptr;
  QChartView* FDestinationPie = nullptr;
  QWidget* FChartsArea = nullptr;
  QAction* FSaveDaily = nullptr;
  QAction* FCopy = nullptr;
  QAction* FPrint = nullptr;
  QAction* FPreview = nullptr;
  TStatisticPreparingForm* FPreparing = nullptr;
  TKeepFileAction FShownAction = TKeepFileAction::afMove;
  TStatisticPrepared FShown;
  std::shared_ptr<State> FState = std::make_shared<State>();
  std::unique_ptr<TStatisticPrepareThread> FThread;
};

}  // namespace bramble
