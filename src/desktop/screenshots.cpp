#include "desktop/screenshots.h"

#include <QCoreApplication>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPixmap>
#include <QPrintPreviewDialog>
#include <QRadioButton>
#include <QTabWidget>
#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <utility>

#include "core/control/keep_files.h"
#include "core/stats/statistic_file.h"
#include "core/time/date_time.h"
#include "desktop/biggest_files_page.h"
#include "desktop/file_format_form.h"
#include "desktop/job_properties_dialog.h"
#include "desktop/logs_panel.h"
#include "desktop/main_form.h"
#include "desktop/new_archivator_form.h"
#include "desktop/new_extentions_form.h"
#include "desktop/settings_panel.h"
#include "desktop/settings_program_page.h"
#include "desktop/statistic_preparing_form.h"
#include "desktop/statistics_charts_page.h"
#include "desktop/statistics_panel.h"

namespace bramble {
namespace {

bool Save(QWidget& window, const QString& folder, const QString& name) {
  // Layout and painting happen in the event loop.
  QCoreApplication::processEvents();
  return window.grab().save(QDir(folder).filePath(name + ".png"), "PNG");
}

// The job dialog on a copy of the first job: every page, then the two pages that follow the
// action in each action state. Nothing is written back.
bool SaveJobDialog(TForm1& form, const QString& folder) {
  TFormAttributes* dialog = form.JobDialog();
  if (!dialog || !form.KeepFiles() || form.KeepFiles()->Items().Count() == 0) return true;
  TKeepFileItem draft;
  draft.Copy(form.KeepFiles()->Items()[0]);
  dialog->Open(draft, false);
  dialog->show();
  bool all = true;
  QTabWidget* pages = dialog->Pages();
  for (int p = 0; p < pages->count(); ++p) {
    pages->setCurrentIndex(p);
    all = Save(*dialog, folder, QString("job-dialog-page-%1").arg(p + 1)) && all;
  }
  for (const char* action : {"ActionMove", "ActionCopy", "ActionDelete", "ActionRecycleBin", "ActionArchive",
                             "ActionReport"}) {
    auto* choice = dialog->findChild<QRadioButton*>(action);
    if (!choice) continue;
    choice->setChecked(true);
    for (int p = 0; p < 2; ++p) {
      pages->setCurrentIndex(p);
      all = Save(*dialog, folder, QString("job-dialog-%1-page-%2").arg(QString(action).mid(6).toLower()).arg(p + 1)) && all;
    }
  }
  dialog->reject();
  return all;
}

// The windows the settings open, shown without waiting for a user.
bool SaveSettingsWindows(TForm1& form, const QString& folder) {
  const SettingsProgramPage& page = *form.Settings()->ProgramPage();
  FormatterEditorInput input;
  input.formatters = form.CurrentSettings().FileNameFormatters;
  input.initial = input.formatters.empty() ? std::string() : input.formatters.front();
  TFileFormatForm formatter(input, &form);
  TNewArchivatorForm archivators(page.Archivators(), "", nullptr, &form);
  TNewExtentionsForm extensions(page.DontZipEntryList(), &form);
  bool all = true;
  const std::pair<QDialog*, const char*> windows[] = {
      {&formatter, "formatter-editor"}, {&archivators, "archivators"}, {&extensions, "extensions"}};
  for (const auto& [window, name] : windows) {
    window->show();
    all = Save(*window, folder, name) && all;
    window->hide();
  }
  return all;
}

// The Logs view after reading every job's logs with the filters as they stand.
bool SaveLogsWithRows(TForm1& form, const QString& folder) {
  auto* logs = form.findChild<LogsPanel*>();
  if (!logs) return true;
  form.ShowView(TForm1::kViewLogs);
  logs->ShowLogs();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  while (logs->Busy() && std::chrono::steady_clock::now() < deadline) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  return Save(form, folder, "view-logs-rows");
}

// Serves the window until `busy` ends, for two minutes at most.
void WaitWhile(const std::function<bool()>& busy) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  while (busy() && std::chrono::steady_clock::now() < deadline) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  }
}

// The first job with figures of this month, a move or copy job before the others.
int JobWithStatistics(TForm1& form) {
  TKeepFiles* jobs = form.KeepFiles();
  if (!jobs) return 0;
  const LocalDateTime today = LocalNowFields();
  int found = -1;
  for (int i = 0; i < jobs->Items().Count(); ++i) {
    const TKeepFileItem& job = jobs->Items()[i];
    const std::string daily = DailyStatisticFileName(form.CurrentSettings().StatisticPath,
                                                     job.StartFolder(), today.year, today.month);
    if (!QFileInfo::exists(QString::fromStdString(daily))) continue;
    if (job.DoIt() == TKeepFileAction::afMove || job.DoIt() == TKeepFileAction::afCopy) return i;
    if (found < 0) found = i;
  }
  return std::max(found, 0);
}

// The Statistics view: a job's charts, the preparing window, the Top 100 and the list of files
// of the program folder, and the print preview of the Top 100.
bool SaveStatistics(TForm1& form, const QString& folder) {
  auto* panel = form.findChild<StatisticsPanel*>();
  if (!panel) return true;
  form.ShowView(TForm1::kViewStatistics);
  bool all = true;
  StatisticsChartsPage& charts = *panel->Charts();
  charts.JobChooser()->setCurrentIndex(JobWithStatistics(form));
  charts.ShowStatistics();
  WaitWhile([&] { return charts.Busy(); });
  all = Save(form, folder, "statistics-daily-monthly") && all;

  TStatisticPreparingForm preparing(&form);
  preparing.show();
  all = Save(preparing, folder, "statistics-preparing") && all;
  preparing.Finish();

  BiggestFilesPage& biggest = *panel->BiggestFiles();
  panel->Pages()->setCurrentWidget(&biggest);
  biggest.FolderEdit()->setText(QFileInfo(QString::fromStdString(form.CurrentSettings().KeepData))
                                    .absolutePath());
  biggest.Scan();
  WaitWhile([&] { return biggest.Busy(); });
  all = Save(form, folder, "statistics-biggest-top100") && all;
  biggest.Trees()->setCurrentIndex(1);
  all = Save(form, folder, "statistics-biggest-list") && all;
  biggest.Trees()->setCurrentIndex(0);

  if (auto* preview_action = biggest.findChild<QAction*>("ActionStatisticPreviewTop100")) {
    preview_action->trigger();
    if (auto* preview = biggest.findChild<QPrintPreviewDialog*>()) {
      all = Save(*preview, folder, "statistics-print-preview") && all;
      preview->close();
    }
  }
  panel->Pages()->setCurrentIndex(0);
  return all;
}

}  // namespace

bool SaveScreenshots(TForm1& form, const QString& folder) {
  if (!QDir().mkpath(folder)) return false;
  form.show();
  const char* views[TForm1::kViewCount] = {"job-list", "logs", "settings", "statistics", "schedule"};
  bool all = true;
  for (int v = 0; v < TForm1::kViewCount; ++v) {
    form.ShowView(static_cast<TForm1::TView>(v));
    all = Save(form, folder, QString("view-%1-%2").arg(v + 1).arg(views[v])) && all;
  }
  all = SaveLogsWithRows(form, folder) && all;
  all = SaveStatistics(form, folder) && all;
  form.ShowView(TForm1::kViewSettings);
  QTabWidget* pages = form.Settings()->Pages();
  for (int p = 0; p < pages->count(); ++p) {
    pages->setCurrentIndex(p);
    all = Save(form, folder, QString("settings-%1").arg(p + 1)) && all;
  }
  all = SaveSettingsWindows(form, folder) && all;
  form.ShowView(TForm1::kViewJobList);
  return SaveJobDialog(form, folder) && all;
}

}  // namespace bramble
