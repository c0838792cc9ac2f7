/*
 * Builds the Statistics view: a title above two tabs, the charts page and the biggest-files page,
 * each given a copy of the same ViewContext. Activate refills the job chooser, and ApplyTexts
 * relabels the title, the tabs and both pages.
 */
#include "desktop/statistics_panel.h"

#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

#include "desktop/biggest_files_page.h"
#include "desktop/statistics_charts_page.h"
#include "desktop/ui_text.h"

namespace bramble {

StatisticsPanel::StatisticsPanel(ViewContext context, QWidget* parent)
    : QWidget(parent), Context(std::move(context)) {
  setObjectName("StatisticsPanel");
  auto* layout = new QVBoxLayout(this);
  FTitle = new QLabel(this);
  FTitle->setObjectName("PageTitle");
  layout->addWidget(FTitle);
  FPages = new QTabWidget(this);
  FPages->setObjectName("StatisticsPages");
  FCharts = new StatisticsChartsPage(Context, FPages);
  FBiggest = new BiggestFilesPage(Context, FPages);
  FPages->addTab(FCharts, {});
  FPages->addTab(FBiggest, {});
  layout->addWidget(FPages, 1);
  ApplyTexts();
}

void StatisticsPanel::Activate() {
  // Passes -1 when there is no selected-row source, so FillJobs keeps the current choice.
  FCharts->FillJobs(Context.selected_row ? Context.selected_row() : -1);
}

void StatisticsPanel::ApplyTexts() {
  FTitle->setText(UiText("  Statistics").trimmed());
  // Tab indexes 0 and 1 follow the addTab order in the constructor.
  FPages->setTabText(0, UiText("Daily - Mounthly"));
  FPages->setTabText(1, UiText("Scan Biggest files"));
  FCharts->ApplyTexts();
  FBiggest->ApplyTexts();
}

}  // namespace bramble
