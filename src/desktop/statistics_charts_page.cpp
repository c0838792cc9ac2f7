/*
 * Builds the "Daily - Mounthly" page and runs one statistics gathering at a time. ShowStatistics
 * copies the chosen job, month and year into a request, opens TStatisticPreparingForm and starts
 * TStatisticPrepareThread. The worker's result is posted to the main loop, where Finish joins the
 * thread, closes the form and draws the bars and pies from FShown. FState is shared with the
 * worker's callback, so a result arriving after the page is gone is dropped. Copy, save and print
 * then read FShown or the picture of FChartsArea.
 */
#include "desktop/statistics_charts_page.h"

#include <QAction>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QComboBox>
#include <QDate>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

#include "core/control/keep_files.h"
#include "core/control/main_loop.h"
#include "core/settings/settings.h"
#include "core/stats/statistic_chart_text.h"
#include "core/text/codec.h"
#include "desktop/statistic_chart_views.h"
#include "desktop/statistic_preparing_form.h"
#include "desktop/statistics_print.h"
#include "desktop/ui_text.h"
#include "desktop/user_dialogs.h"
#include "platform/fs/atomic_file.h"

namespace bramble {
namespace {

// FillMonths passes each name through UiText; a combo row is the month number minus one.
constexpr const char* kMonthNames[12] = {"January",   "February", "March",    "April",
                                         "May",       "June",     "July",     "August",
                                         "September", "October",  "November", "December"};

// Each view gets its own empty QChart, which the Show* helpers later fill in place.
QChartView* NewChartView(const char* name, QWidget* parent) {
  auto* view = new QChartView(new QChart, parent);
  view->setObjectName(name);
  view->setRenderHint(QPainter::Antialiasing);
  view->setMinimumSize(280, 200);
  return view;
}

}  // namespace

StatisticsChartsPage::StatisticsChartsPage(ViewContext context, QWidget* parent)
    : QWidget(parent), Context(std::move(context)) {
  setObjectName("StatisticsChartsPage");
  CreateActions();
  CreateLayout();
  // FMonth exists only after CreateLayout, and it must be filled before the current month's row is
  // chosen below.
  FillMonths();
  // The current month and year are chosen when the window is made.
  const QDate today = QDate::currentDate();
  // QDate months run from 1 to 12 and the combo rows from 0 to 11, so March gives row 2.
  FMonth->setCurrentIndex(today.month() - 1);
  FYear->setValue(today.year());
  ApplyTexts();
}

StatisticsChartsPage::~StatisticsChartsPage() {
  // Cleared before the thread is stopped, so a Finish that the worker already posted to the main
  // loop skips this page instead of using it after destruction.
  FState->alive.store(false);
  FThread.reset();  // stops and joins; its result is dropped
}

void StatisticsChartsPage::CreateActions() {
  auto make = [this](const char* name, auto slot) {
    auto* action = new QAction(this);
    action->setObjectName(name);
    connect(action, &QAction::triggered, this, slot);
    return action;
  };
  FSaveDaily = make("ActionStatisticSaveDaily", [this] { SaveDailyChosen(); });
  FCopy = make("ActionStatisticCopyToClipboard", [this] { CopyToClipboard(); });
  FPrint = make("ActionStatisticPrintDaily", [this] { PrintDaily(false); });
  FPreview = make("ActionStatisticPreviewDaily", [this] { PrintDaily(true); });
}

void StatisticsChartsPage::CreateLayout() {
  auto* layout = new QVBoxLayout(this);
  auto* choice = new QHBoxLayout;
  FJobLabel = new QLabel(this);
  FJobs = new QComboBox(this);
  FJobs->setObjectName("StatisticJobComboBox");
  FJobs->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  FMonth = new QComboBox(this);
  FMonth->setObjectName("StatisticMonthComboBox");
  FYear = new QSpinBox(this);
  FYear->setObjectName("StatisticYearSpinBox");
  // A four-digit year shows without a group separator.
  FYear->setRange(1900, 9999);
  FYear->setGroupSeparatorShown(false);
  FShow = new QPushButton(this);
  FShow->setObjectName("StatisticShowButton");
  connect(FShow, &QPushButton::clicked, this, [this] { ShowStatistics(); });
  for (QWidget* widget : std::initializer_list<QWidget*>{FJobLabel, FJobs, FMonth, FYear, FShow}) {
    choice->addWidget(widget);
  }
  choice->addStretch();
  layout->addLayout(choice);

  auto* tools = new QToolBar(this);
  tools->setObjectName("StatisticToolBar");
  tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
  for (QAction* action : {FSaveDaily, FCopy, FPrint, FPreview}) tools->addAction(action);
  layout->addWidget(tools);

  // FChartsArea is what copy and print take as a picture, so the choosers and toolbar stay outside
  // it.
  FChartsArea = new QWidget(this);
  FChartsArea->setObjectName("StatisticChartsArea");
  auto* grid = new QGridLayout(FChartsArea);
  FDaily = NewChartView("DailyChart", FChartsArea);
  FMonthly = NewChartView("MonthlyChart", FChartsArea);
  FDiskLabel = new QLabel(FChartsArea);
  FWorkPie = NewChartView("WorkDrivePie", FChartsArea);
  FDestinationPie = NewChartView("DestinationDrivePie", FChartsArea);
  // Only Finish shows this view, and only when the figures carry a destination drive.
  FDestinationPie->hide();
  auto* pies = new QVBoxLayout;
  pies->addWidget(FDiskLabel);
  pies->addWidget(FWorkPie, 1);
  pies->addWidget(FDestinationPie, 1);
  grid->addWidget(FDaily, 0, 0);
  grid->addWidget(FMonthly, 1, 0);
  // The pies column spans both chart rows; the 4:3 stretch gives the bars the wider column.
  grid->addLayout(pies, 0, 1, 2, 1);
  grid->setColumnStretch(0, 4);
  grid->setColumnStretch(1, 3);
  layout->addWidget(FChartsArea, 1);
}

void StatisticsChartsPage::FillMonths() {
  // Keeps the chosen row across a language change; on the first call the empty combo reports -1,
  // which becomes January.
  const int current = std::max(FMonth->currentIndex(), 0);
  FMonth->clear();
  for (const char* month : kMonthNames) FMonth->addItem(UiText(month));
  FMonth->setCurrentIndex(current);
}

void StatisticsChartsPage::ApplyTexts() {
  FJobLabel->setText(UiText("Job Folder:"));
  FDiskLabel->setText(UiText("Disk space:"));
  FShow->setText(UiText("Show"));
  FSaveDaily->setText(UiText("Save Daily Statistics"));
  FCopy->setText(UiText("Statistics Copy to Clipboard"));
  FPrint->setText(UiText("Print Statistic - Daily"));
  FPreview->setText(UiText("Preview Print Statistic - Daily"));
  // Refilled so that the month names follow the language while the chosen month is kept.
  FillMonths();
  if (FPreparing) FPreparing->ApplyTexts();
}

QChart* StatisticsChartsPage::DailyChart() const {
  return FDaily->chart();
}
QChart* StatisticsChartsPage::MonthlyChart() const {
  return FMonthly->chart();
}

void StatisticsChartsPage::FillJobs(int selected) {
  const int current = FJobs->currentIndex();
  FJobs->clear();
  // With no job source the chooser is left empty.
  TKeepFiles* jobs = Context.jobs ? Context.jobs() : nullptr;
  for (int i = 0; jobs && i < jobs->Items().Count(); ++i) {
    FJobs->addItem(QString::fromStdString(jobs->Items()[i].StartFolder()));
  }
  // The caller's row wins; otherwise the row held before clearing, if the list is still that long;
  // otherwise the first row the combo took when it was filled.
  if (selected >= 0 && selected < FJobs->count()) {
    FJobs->setCurrentIndex(selected);
  } else if (current >= 0 && current < FJobs->count()) {
    FJobs->setCurrentIndex(current);
  }
}

void StatisticsChartsPage::ShowStatistics() {
  // Only one gathering at a time: FThread stays set until Finish.
  if (Busy()) return;
  TKeepFiles* jobs = Context.jobs ? Context.jobs() : nullptr;
  const int index = FJobs->currentIndex();
  // Combo rows follow the job list order, so the index picks the job; an empty or stale chooser
  // does nothing.
  if (!jobs || index < 0 || index >= jobs->Items().Count()) return;
  const TKeepFileItem& job = jobs->Items()[index];
  // Values are copied because the job may change or be removed while the worker runs; the month is
  // the combo row plus one.
  TStatisticRequest request{Context.settings ? Context.settings().StatisticPath : std::string(),
                            job.StartFolder(),
                            job.Destination(),
                            job.DoIt(),
                            job.Ziping(),
                            FYear->value(),
                            FMonth->currentIndex() + 1};
  // Kept apart so that Finish draws the bars with the action the figures were gathered for, even
  // if the job is edited in the meantime.
  FShownAction = job.DoIt();
  ClearBarChart(*FDaily->chart());
  ClearBarChart(*FMonthly->chart());

  FPreparing = new TStatisticPreparingForm(this);
  // Escape or the form's close button reaches the worker here; the worker then ends early and
  // still reports a result.
  connect(FPreparing, &TStatisticPreparingForm::Stop, this, [this] {
    if (FThread) FThread->Stop();
  });
  FPreparing->show();
  FThread = std::make_unique<TStatisticPrepareThread>(
      std::move(request),
      [loop = Context.loop, state = FState, this](std::shared_ptr<TStatisticPrepared> prepared) {
        loop->Post([state, this, prepared] {
          if (state->alive.load()) Finish(prepared);
        });
        loop->Wake();
      });
}

void StatisticsChartsPage::Finish(std::shared_ptr<TStatisticPrepared> prepared) {
  // Joined before reset so that the worker has fully left its callback before the thread object is
  // destroyed.
  if (FThread) FThread->Join();
  FThread.reset();
  if (FPreparing) {
    // The form is marked finished before it closes, so its reject no longer only asks for a stop.
    FPreparing->Finish();
    // Deleted through the event loop, not at once.
    FPreparing->deleteLater();
    FPreparing = nullptr;
  }
  // The result is moved out; after a stop it holds what was gathered up to the stop.
  FShown = std::move(*prepared);
  ShowBarChart(*FDaily->chart(), FShown.Daily, FShownAction);
  ShowBarChart(*FMonthly->chart(), FShown.Monthly, FShownAction);
  ShowDiskPie(*FWorkPie->chart(), FShown.Disks.WorkDrive);
  if (FShown.Disks.DestinationDrive)
    ShowDiskPie(*FDestinationPie->chart(), *FShown.Disks.DestinationDrive);
  // Hidden when there is no destination drive, so a pie left from an earlier job does not stay
  // visible.
  FDestinationPie->setVisible(FShown.Disks.DestinationDrive.has_value());
  emit StatisticsShown();
}

void StatisticsChartsPage::CopyToClipboard() {
  // The daily text comes first, then CR LF, then the monthly text; the clipboard takes ownership
  // of the QMimeData, which also carries a picture of the charts area.
  std::u16string text =
      StatisticChartText(FShown.Daily) + u"\r\n" + StatisticChartText(FShown.Monthly);
  auto* both = new QMimeData;
  both->setText(QString::fromStdU16String(text));
  both->setImageData(FChartsArea->grab().toImage());
  QApplication::clipboard()->setMimeData(both);
}

bool StatisticsChartsPage::SaveDaily(const QString& path) {
  std::string error;
  // The daily text goes out as UTF-16 little-endian bytes with permissions 0644; on failure, error
  // holds the reason that is shown to the user.
  if (WriteFileAtomically(path.toStdString(),
                          text::Utf16ToLeBytes(StatisticChartText(FShown.Daily)), 0644, &error)) {
    return true;
  }
  // Without a dialogs object, the failure is reported only by the false return.
  if (Context.dialogs) Context.dialogs->Warn(QString::fromStdString(error));
  return false;
}

void StatisticsChartsPage::SaveDailyChosen() {
  const QString path = QFileDialog::getSaveFileName(this, UiText("Save Daily Statistics"), {},
                                                    "Text (*.txt);;All files (*)");
  // An empty path means the user cancelled the file dialog.
  if (!path.isEmpty()) SaveDaily(path);
}

void StatisticsChartsPage::PrintDaily(bool preview) {
  // Both printing and preview draw the current picture of the charts area, scaled onto the page.
  const PrintPages pages = [this](QPrinter& printer) { PrintWidgetPicture(*FChartsArea, printer); };
  if (!preview) {
    PrintWithDialog(this, pages);
    return;
  }
  // open shows the preview window-modally without blocking; the preview deletes itself when
  // closed.
  MakePrintPreview(this, pages)->open();
}

}  // namespace bramble
