/*
 * Drives the main window through its views, settings pages and the windows they open, and saves a
 * PNG picture of each into one folder. SaveScreenshots is the single entry point: it creates the
 * folder and steps through the views, then hands off to helpers for the Logs rows, the Statistics
 * view, the settings windows, the error windows and, last, the job dialog. Every helper goes
 * through Save, which lets the event loop lay out and paint before grabbing, and folds each result
 * into a running flag so one failed picture does not stop the rest. Long work such as reading logs
 * or scanning files is waited for by pumping events until it ends or a two-minute deadline passes.
 */
#include "desktop/screenshots.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPrintPreviewDialog>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/control/keep_files.h"
#include "core/control/process_main_loop.h"
#include "core/errors/error_log.h"
#include "core/notify/email_contact_list.h"
#include "core/notify/event_list.h"
#include "core/stats/statistic_file.h"
#include "core/text/language.h"
#include "core/time/date_time.h"
#include "desktop/biggest_files_page.h"
#include "desktop/email_edit_form.h"
#include "desktop/error_catcher.h"
#include "desktop/error_preview_form.h"
#include "desktop/event_properties_form.h"
#include "desktop/file_attributes_form.h"
#include "desktop/file_format_form.h"
#include "desktop/job_properties_dialog.h"
#include "desktop/log_progress_window.h"
#include "desktop/log_table_model.h"
#include "desktop/logs_panel.h"
#include "desktop/main_form.h"
#include "desktop/move_copy_form.h"
#include "desktop/new_archivator_form.h"
#include "desktop/new_extentions_form.h"
#include "desktop/notify_event_settings_form.h"
#include "desktop/select_contact_form.h"
#include "desktop/settings_panel.h"
#include "desktop/settings_program_page.h"
#include "desktop/smtp_settings_form.h"
#include "desktop/statistic_preparing_form.h"
#include "desktop/statistics_charts_page.h"
#include "desktop/statistics_panel.h"
#include "desktop/ui_text.h"
#include "desktop/user_dialogs.h"
#include "desktop/user_email_edit_form.h"

namespace bramble {
namespace {

// Grabs the window as it is painted now and writes it as `name`.png inside `folder`; the result is
// false when the picture cannot be written.
bool Save(QWidget& window, const QString& folder, const QString& name) {
  // Layout and painting happen in the event loop.
  QCoreApplication::processEvents();
  return window.grab().save(QDir(folder).filePath(name + ".png"), "PNG");
}

// The job dialog on a copy of the first job: every page, then the two pages that follow the
// action in each action state. Nothing is written back.
bool SaveJobDialog(TForm1& form, const QString& folder) {
  TFormAttributes* dialog = form.JobDialog();
  // With no dialog, no job list or no first job there is nothing to show, and returning true keeps
  // the overall result from failing for that.
  if (!dialog || !form.KeepFiles() || form.KeepFiles()->Items().Count() == 0) return true;
  TKeepFileItem draft;
  draft.Copy(form.KeepFiles()->Items()[0]);
  dialog->Open(draft, false);
  dialog->show();
  bool all = true;
  QTabWidget* pages = dialog->Pages();
  for (int p = 0; p < pages->count(); ++p) {
    pages->setCurrentIndex(p);
    // Save runs before `&& all`, so every page is grabbed even after an earlier failure; pages are
    // numbered from 1 in the file names, e.g. index 0 gives job-dialog-page-1.
    all = Save(*dialog, folder, QString("job-dialog-page-%1").arg(p + 1)) && all;
  }
  for (const char* action : {"ActionMove", "ActionCopy", "ActionDelete", "ActionRecycleBin", "ActionArchive",
                             "ActionReport"}) {
    // An action button that the dialog does not have is skipped and not counted as a failure.
    auto* choice = dialog->findChild<QRadioButton*>(action);
    if (!choice) continue;
    choice->setChecked(true);
    for (int p = 0; p < 2; ++p) {
      pages->setCurrentIndex(p);
      // mid(6) drops the "Action" prefix, so "ActionRecycleBin" becomes "recyclebin" and the file
      // is job-dialog-recyclebin-page-1.png.
      all = Save(*dialog, folder, QString("job-dialog-%1-page-%2").arg(QString(action).mid(6).toLower()).arg(p + 1)) && all;
    }
  }
  // The dialog was opened with show rather than exec, so it is closed here by rejecting it.
  dialog->reject();
  return all;
}

// The windows the settings open, shown without waiting for a user.
bool SaveSettingsWindows(TForm1& form, const QString& folder) {
  const SettingsProgramPage& page = *form.Settings()->ProgramPage();
  FormatterEditorInput input;
  input.formatters = form.CurrentSettings().FileNameFormatters;
  // With no formatters the editor starts from an empty string; otherwise it starts from the first
  // formatter.
  input.initial = input.formatters.empty() ? std::string() : input.formatters.front();
  // Each window is built up front with the main window as parent and is shown one at a time in the
  // loop below; as locals, they are all destroyed when the function returns.
  TFileFormatForm formatter(input, &form);
  TNewArchivatorForm archivators(page.Archivators(), "", nullptr, &form);
  TNewExtentionsForm extensions(page.DontZipEntryList(), &form);
  // The Messages page's windows on the program's own lists; nothing is changed or saved.
  ProgramNotifyLists& notify = form.NotifyLists();
  const std::string folder_path = form.CurrentSettings().ProgramFolder;
  TSMTPSettingsForm smtp(SmtpServerValuesOf(form.CurrentSettings()), *GetMainLoop(), nullptr, &form);
  TEmailEditForm test_address(&form);
  // With an empty address book the chooser gets no preselected contact and the contact editor
  // starts blank.
  const std::string contact =
      notify.Contacts.Count() > 0 ? notify.Contacts[0].UserName : std::string();
  TSelectContactForm book(notify.Contacts, notify.Events, folder_path,
                          TSelectContactForm::TUse::kChoose, contact, nullptr, &form);
  TSelectContactForm book_only(notify.Contacts, notify.Events, folder_path,
                               TSelectContactForm::TUse::kEditBook, {}, nullptr, &form);
  ContactTexts texts;
  if (notify.Contacts.Count() > 0) {
    texts = {notify.Contacts[0].UserName, notify.Contacts[0].Emails, notify.Contacts[0].Description};
  }
  // The check callback accepts any text, so the editor never reports an entry error while it is
  // pictured.
  TUserEmailEditForm contact_editor(
      UiText("Edit contact"), texts, [](const ContactTexts&) { return TContactEntryCheck::kOk; },
      nullptr, &form);
  EventNotifyValues event;
  QString event_name = "Event";
  if (notify.Events.Count() > 0) {
    const TBSWEventItem& item = notify.Events[0];
    event = {item.EnabledSound, item.EnabledEmail, item.SoundFile, item.Email};
    // The event window's title uses the first event's language text when there is an event, and
    // the plain word Event otherwise.
    event_name = QString::fromStdString(LanguageText(item.EventCode()));
  }
  TNotifyEventSettingsForm event_sound(event_name, event, notify.Contacts, notify.Events,
                                       folder_path, nullptr, &form);
  TNotifyEventSettingsForm event_email(event_name, event, notify.Contacts, notify.Events,
                                       folder_path, nullptr, &form);
  // The two event windows are built alike, and only the second is switched to its email page.
  event_email.Pages()->setCurrentIndex(TNotifyEventSettingsForm::kEmailPage);
  bool all = true;
  const std::pair<QDialog*, const char*> windows[] = {
      {&formatter, "formatter-editor"},  {&archivators, "archivators"},
      {&extensions, "extensions"},       {&smtp, "smtp-settings"},
      {&test_address, "smtp-test-address"}, {&book, "contact-selection"},
      {&book_only, "contact-list"},      {&contact_editor, "contact-editor"},
      {&event_sound, "event-settings-sound"}, {&event_email, "event-settings-email"}};
  for (const auto& [window, name] : windows) {
    // Each window is shown only for its grab and hidden again, so the next one is not painted over
    // it.
    window->show();
    all = Save(*window, folder, name) && all;
    window->hide();
  }
  return all;
}

// The windows of the Logs view, on its first report row's file where there is one.
bool SaveLogsWindows(TForm1& form, LogsPanel& logs, const QString& folder) {
  // Starts as "/" and is replaced by the file of the first row whose action reads as a report.
  std::string file = "/";
  for (const TLogRow& row : logs.Model()->Table().Rows) {
    if (LogRowKind(row[lcAction]) == TLogRowKind::Report) {
      file = row[lcFile];
      break;
    }
  }
  std::vector<std::string> work_folders;
  // Every job's start folder becomes a destination in the copy window; without a job list the
  // vector stays empty.
  for (int i = 0; form.KeepFiles() && i < form.KeepFiles()->Items().Count(); ++i) {
    work_folders.push_back(form.KeepFiles()->Items()[i].StartFolder());
  }
  MessageBoxDialogs dialogs(&form);
  TMoveCopyForm copy_to(false, file, work_folders, dialogs, &form);
  TFileAttributesForm attributes(file, &form);
  LogProgressWindow report(UiText("Report - Copying of the old files"), UiText("Cancel"),
                           ":/icons/action_copy.svg", &form);
  report.Show(QString::fromStdString(file), 40);
  LogProgressWindow marking(UiText("Mark preparing"), UiText("Cancel"), {}, &form);
  marking.Show({}, 70);
  LogProgressWindow sorting(UiText("Sorting"), "X", {}, &form);
  sorting.Label()->setText(UiText("Process"));
  bool all = true;
  const std::pair<QDialog*, const char*> windows[] = {{&copy_to, "logs-copy-to"},
                                                      {&attributes, "logs-file-attributes"},
                                                      {&report, "logs-progress-report"},
                                                      {&marking, "logs-progress-mark"},
                                                      {&sorting, "logs-progress-sorting"}};
  for (const auto& [window, name] : windows) {
    window->setModal(false);
    window->show();
    all = Save(*window, folder, name) && all;
    window->hide();
  }
  return all;
}

// The Logs view after reading every job's logs with the filters as they stand.
bool SaveLogsWithRows(TForm1& form, const QString& folder) {
  // A window without a Logs view has nothing to picture here, which counts as success.
  auto* logs = form.findChild<LogsPanel*>();
  if (!logs) return true;
  form.ShowView(TForm1::kViewLogs);
  logs->ShowLogs();
  // One deadline covers both waits below, so reading and marking together get two minutes at most.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  while (logs->Busy() && std::chrono::steady_clock::now() < deadline) {
    // Events are processed for up to 50 ms at a time, so the panel's work can go on and Busy can
    // turn false.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  bool all = Save(form, folder, "view-logs-rows");
  // Every row marked where it can be: the restore and report actions come alive.
  logs->Table()->selectAll();
  // When the mark action is missing it is skipped, and the following wait ends at once unless the
  // panel is still busy.
  if (auto* mark = logs->findChild<QAction*>("ActionKeepLogMark")) mark->trigger();
  while (logs->Busy() && std::chrono::steady_clock::now() < deadline) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  // With the selection cleared, the marked rows show in the picture without the selection
  // highlight.
  logs->Table()->clearSelection();
  all = Save(form, folder, "view-logs-marked") && all;
  // The windows come last, after the rows are read, so the copy and attribute windows can use a
  // report row's file.
  return SaveLogsWindows(form, *logs, folder) && all;
}

// Serves the window until `busy` ends, for two minutes at most.
void WaitWhile(const std::function<bool()>& busy) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  // busy is polled between batches of events of at most 50 ms, so it is checked at least that
  // often.
  while (busy() && std::chrono::steady_clock::now() < deadline) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  }
}

// The first job with figures of this month, a move or copy job before the others.
int JobWithStatistics(TForm1& form) {
  TKeepFiles* jobs = form.KeepFiles();
  // Without a job list the first index, 0, is used.
  if (!jobs) return 0;
  const LocalDateTime today = LocalNowFields();
  int found = -1;
  for (int i = 0; i < jobs->Items().Count(); ++i) {
    const TKeepFileItem& job = jobs->Items()[i];
    // A job counts only when its daily statistic file for the current year and month exists under
    // the statistics path.
    const std::string daily = DailyStatisticFileName(form.CurrentSettings().StatisticPath,
                                                     job.StartFolder(), today.year, today.month);
    if (!QFileInfo::exists(QString::fromStdString(daily))) continue;
    // A move or copy job wins at once; otherwise the first job with a file is remembered. For
    // example, with job 0 (delete, with a file) and job 1 (copy, with a file) the result is 1;
    // when only job 0 has a file it is 0.
    if (job.DoIt() == TKeepFileAction::afMove || job.DoIt() == TKeepFileAction::afCopy) return i;
    if (found < 0) found = i;
  }
  // No job with figures leaves -1, which is raised to 0, so the chooser is set to its first entry.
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
  // The chooser is set to the job that JobWithStatistics picks before the charts are drawn and
  // waited for.
  charts.JobChooser()->setCurrentIndex(JobWithStatistics(form));
  charts.ShowStatistics();
  WaitWhile([&] { return charts.Busy(); });
  all = Save(form, folder, "statistics-daily-monthly") && all;

  TStatisticPreparingForm preparing(&form);
  preparing.show();
  all = Save(preparing, folder, "statistics-preparing") && all;
  // The preparing window is only shown, grabbed and ended with Finish; no statistics are prepared
  // for it.
  preparing.Finish();

  BiggestFilesPage& biggest = *panel->BiggestFiles();
  panel->Pages()->setCurrentWidget(&biggest);
  // The scan runs on the folder that holds the KeepData file, because absolutePath drops the file
  // name: "/opt/app/keep.dat" gives "/opt/app".
  biggest.FolderEdit()->setText(QFileInfo(QString::fromStdString(form.CurrentSettings().KeepData))
                                    .absolutePath());
  biggest.Scan();
  WaitWhile([&] { return biggest.Busy(); });
  all = Save(form, folder, "statistics-biggest-top100") && all;
  // Tree index 1 is pictured as the list of files, then index 0 is put back so the Top 100 is in
  // front again.
  biggest.Trees()->setCurrentIndex(1);
  all = Save(form, folder, "statistics-biggest-list") && all;
  biggest.Trees()->setCurrentIndex(0);

  // The preview is grabbed only if triggering the action left a QPrintPreviewDialog among the
  // page's children; if the action or the dialog is missing, the result is unchanged.
  if (auto* preview_action = biggest.findChild<QAction*>("ActionStatisticPreviewTop100")) {
    preview_action->trigger();
    if (auto* preview = biggest.findChild<QPrintPreviewDialog*>()) {
      all = Save(*preview, folder, "statistics-print-preview") && all;
      preview->close();
    }
  }
  // Leaves the panel on its first page after the Biggest Files pictures.
  panel->Pages()->setCurrentIndex(0);
  return all;
}

// A few made-up errors, one of them sent, and a screenshot of one, in the catcher's folder.
void WriteSampleErrors(const TErrorCatcher& catcher) {
  // One made-up error: when it happened, the window it names, its message, and whether it is
  // marked as already sent.
  struct Sample {
    LocalDateTime moment;
    const char* window;
    const char* message;
    bool sent;
  };
  // Of the three samples only the first is marked as sent, and the third names no window.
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
    // The line is composed first, and then its first character is overwritten with the sent mark.
    if (sample.sent) line[0] = kSentErrorMark;
    AppendErrorLogLine(catcher.LogPath(), line);
  }
  // The picture is painted rather than grabbed, and it is saved under the name ScreenshotStem
  // gives for the second sample's window and moment, so it follows the catcher's naming for that
  // error.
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
  // Without a catcher or a usable temporary folder nothing is pictured, and this step counts as
  // failed.
  if (!catcher || !errors.isValid()) return false;
  // The folder and start date are kept so they can be put back afterwards; the temporary folder is
  // removed when `errors` goes out of scope.
  const std::string kept_folder = catcher->LogFolder();
  const SystemTime kept_start = catcher->StartDateToCollectError;
  catcher->SetLogFolder(errors.path().toStdString());
  // The collection start is moved to a moment before every sample, so none of them is left out of
  // the preview.
  catcher->StartDateToCollectError = FromLocal({2024, 1, 1, 0, 0, 0, 0, 1});
  WriteSampleErrors(*catcher);
  bool all = true;
  {
    // The inner block destroys the preview before the catcher's folder and start date are
    // restored.
    TErrorPreviewForm preview(*catcher, &form);
    preview.show();
    preview.Messages()->setCurrentCell(1, 1);
    all = Save(preview, folder, "error-preview-messages") && all;
    preview.Pages()->setCurrentIndex(1);
    all = Save(preview, folder, "error-preview-screenshots") && all;
    // OpenProperties may return null, and then no properties picture is taken.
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
  // The function fails at once only when the folder cannot be created; after that every step runs,
  // and the result is false if any picture failed.
  if (!QDir().mkpath(folder)) return false;
  form.show();
  // The names follow the order of the view enum and give files such as view-4-statistics.png for
  // index 3.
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
    // Settings pages are numbered from 1 in the file names, as with the views.
    all = Save(form, folder, QString("settings-%1").arg(p + 1)) && all;
  }
  all = SaveSettingsWindows(form, folder) && all;
  all = SaveErrorWindows(form, folder) && all;
  // The job list is brought to the front before the job dialog opens over it.
  form.ShowView(TForm1::kViewJobList);
  return SaveJobDialog(form, folder) && all;
}

}  // namespace bramble
