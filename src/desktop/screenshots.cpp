#include "desktop/screenshots.h"

#include <QCoreApplication>
#include <QDir>
#include <QPixmap>
#include <QRadioButton>
#include <QImage>
#include <QPainter>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <chrono>
#include <string>
#include <utility>

#include "core/control/keep_files.h"
#include "core/errors/error_log.h"
#include "desktop/error_catcher.h"
#include "desktop/error_preview_form.h"
#include "desktop/event_properties_form.h"
#include "desktop/file_format_form.h"
#include "desktop/job_properties_dialog.h"
#include "desktop/logs_panel.h"
#include "desktop/main_form.h"
#include "desktop/new_archivator_form.h"
#include "desktop/new_extentions_form.h"
#include "desktop/settings_panel.h"
#include "desktop/settings_program_page.h"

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

// A few made-up errors, one of them sent, and a screenshot of one, in the catcher's folder.
void WriteSampleErrors(const TErrorCatcher& catcher) {
  struct Sample {
    LocalDateTime moment;
    const char* window;
    const char* message;
    bool sent;
  };
  const Sample samples[] = {
      {{2024, 3, 1, 9, 15, 0, 0, 5}, "Form1", "List index out of bounds (5)", true},
      {{2024, 3, 2, 18, 40, 5, 0, 6}, "FormAttributes", "Cannot open file \"/tmp/x\". Permission denied", false},
      {{2024, 3, 3, 7, 0, 59, 0, 0}, "", "Out of memory", false},
  };
  for (const Sample& sample : samples) {
    TErrorLogEntry entry;
    entry.ClassName = "std::runtime_error";
    entry.Moment = sample.moment;
    entry.WindowName = sample.window;
    entry.Message = sample.message;
    entry.Computer = "workstation";
    entry.User = "anna";
    entry.TotalMemory = 8ull << 30;
    entry.FreeMemory = 3ull << 30;
    entry.WorkingSet = 96ull << 20;
    entry.PeakWorkingSet = 120ull << 20;
    std::string line = ComposeErrorLogLine(entry);
    if (sample.sent) line[0] = kSentErrorMark;
    AppendErrorLogLine(catcher.LogPath(), line);
  }
  QImage picture(800, 600, QImage::Format_RGB32);
  picture.fill(QColor(230, 236, 244));
  QPainter painter(&picture);
  painter.fillRect(0, 0, 800, 28, QColor(60, 90, 140));
  painter.drawText(QRect(20, 60, 760, 40), Qt::AlignLeft, "Job properties");
  painter.end();
  picture.save(QString::fromStdString(ScreenshotStem(catcher.LogFolder(), catcher.ProgramName(),
                                                      "FormAttributes", samples[1].moment) + ".jpg"),
               "jpg", 100);
}

// "Preview Errors" on both pages and "Properties: Event", on made-up errors in a folder of their
// own; the window's catcher goes back to its folder afterwards.
bool SaveErrorWindows(TForm1& form, const QString& folder) {
  TErrorCatcher* catcher = form.ErrorCatcher();
  QTemporaryDir errors;
  if (!catcher || !errors.isValid()) return false;
  const std::string kept_folder = catcher->LogFolder();
  const SystemTime kept_start = catcher->StartDateToCollectError;
  catcher->SetLogFolder(errors.path().toStdString());
  catcher->StartDateToCollectError = FromLocal({2024, 1, 1, 0, 0, 0, 0, 1});
  WriteSampleErrors(*catcher);
  bool all = true;
  {
    TErrorPreviewForm preview(*catcher, &form);
    preview.show();
    preview.Messages()->setCurrentCell(1, 1);
    all = Save(preview, folder, "error-preview-messages") && all;
    preview.Pages()->setCurrentIndex(1);
    all = Save(preview, folder, "error-preview-screenshots") && all;
    if (TEventPropertiesForm* properties = preview.OpenProperties(1, false)) {
      all = Save(*properties, folder, "error-event-properties") && all;
      properties->close();
    }
  }
  catcher->SetLogFolder(kept_folder);
  catcher->StartDateToCollectError = kept_start;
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
  form.ShowView(TForm1::kViewSettings);
  QTabWidget* pages = form.Settings()->Pages();
  for (int p = 0; p < pages->count(); ++p) {
    pages->setCurrentIndex(p);
    all = Save(form, folder, QString("settings-%1").arg(p + 1)) && all;
  }
  all = SaveSettingsWindows(form, folder) && all;
  all = SaveErrorWindows(form, folder) && all;
  form.ShowView(TForm1::kViewJobList);
  return SaveJobDialog(form, folder) && all;
}

}  // namespace bramble
