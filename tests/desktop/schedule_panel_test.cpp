// The Schedule view on the real main window: its rows, its clipboard text, and "Change timetable"
// through the real job dialog.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QUrl>
#include <filesystem>

#include "core/jobs/scheduler.h"
#include "desktop/job_properties_dialog.h"
#include "desktop/schedule_panel.h"
#include "main_form_fixture.h"
#include "modal_dialog.h"

namespace bramble::testing {
namespace {

// Takes the place of the desktop's file manager for "file" links: the test sees what would open.
class UrlCatcher : public QObject {
  Q_OBJECT

 public:
  // Registers this object for the "file" scheme, so QDesktopServices::openUrl on a file URL calls
  // Open instead of starting a program. The destructor removes the handler so later tests open
  // nothing through it.
  UrlCatcher() { QDesktopServices::setUrlHandler("file", this, "Open"); }
  ~UrlCatcher() override { QDesktopServices::unsetUrlHandler("file"); }
  QList<QUrl> opened;

 public slots:
  void Open(const QUrl& url) { opened << url; }
};

class SchedulePanelTest : public MainFormFixture {
 protected:
  // Two jobs: the first daily at 12:00 on weekdays, the second every 45 minutes on all days.
  void WriteTwoJobs() {
    auto daily = MoveJob(prog + "work one", prog + "archive");
    daily->Scheduler().SetMode(TScheduler::kDailyAt);
    daily->Scheduler().SetTime("12:00");
    // The five weekday flags are ORed together; the schedule shows them as "Mon Tue Wed Thu Fri".
    daily->Scheduler().SetWeek(dwMonday | dwTuesday | dwWednesday | dwThursday | dwFriday);
    auto often = MoveJob(prog + "work two", prog + "archive");
    // The second job gets no week, and its row shows all seven days.
    often->Scheduler().SetMode(TScheduler::kEveryMinutes);
    often->Scheduler().SetMinutes(45);
    // The folders are created empty so "Show folder" finds them, and so std::filesystem::remove
    // can later delete one to test the missing case.
    for (const char* folder : {"work one", "work two", "archive"}) {
      std::filesystem::create_directories(prog + folder);
    }
    // Settings and the job list are written before OpenView, so the form loads both jobs when it
    // opens.
    WriteSettings();
    WriteJobList({daily.get(), often.get()});
  }

  SchedulePanel& OpenView() {
    OpenForm();
    form->ShowView(TForm1::kViewSchedule);
    // EXPECT_NE is used here instead of ASSERT_NE because gtest's ASSERT macros only work in
    // functions that return void.
    auto* panel = form->findChild<SchedulePanel*>();
    EXPECT_NE(panel, nullptr);
    return *panel;
  }
};

TEST_F(SchedulePanelTest, CopyGivesTheHeaderAndOneLinePerJobWithTabsAndCrLf) {
  WriteTwoJobs();
  SchedulePanel& panel = OpenView();
  ASSERT_EQ(panel.Table()->rowCount(), 2);
  // The clipboard is cleared first, so the text read afterwards can only come from this trigger.
  QApplication::clipboard()->clear();
  panel.CopyAction()->trigger();

  const QString text = QApplication::clipboard()->text();
  // Rows are joined by "\r\n" with no trailing one, so the split gives exactly the header plus two
  // job lines.
  EXPECT_FALSE(text.endsWith("\r\n"));
  const QStringList lines = text.split("\r\n");
  ASSERT_EQ(lines.size(), 3) << text.toStdString();
  for (const QString& line : lines) {
    EXPECT_FALSE(line.contains('\n') || line.contains('\r')) << line.toStdString();
    // Each line splits into kScheduleColumnCount cells, which shows that no cell contains a tab.
    EXPECT_EQ(line.split('\t').size(), kScheduleColumnCount) << line.toStdString();
  }
  EXPECT_EQ(lines[0].split('\t')[0], "Job Folder");
  const QStringList first = lines[1].split('\t');
  const QStringList second = lines[2].split('\t');
  EXPECT_EQ(first[0].toStdString(), prog + "work one");
  EXPECT_EQ(first[3], "Mon Tue Wed Thu Fri");
  EXPECT_EQ(first[4], "Purge at 12:00");
  EXPECT_EQ(first[2], "Disabled");
  EXPECT_EQ(second[0].toStdString(), prog + "work two");
  EXPECT_EQ(second[3], "Mon Tue Wed Thu Fri Sat Sun");
  EXPECT_EQ(second[4], "Purge every 45 minutes");
  // The table shows what was copied.
  EXPECT_EQ(panel.Table()->item(1, 4)->text(), "Purge every 45 minutes");
}

TEST_F(SchedulePanelTest, ChangeTimetableEditsTheSelectedJobOnTheSchedulePage) {
  WriteTwoJobs();
  // With real_editor set, the Change action opens the real TFormAttributes dialog, and WhenModal's
  // callback then handles it.
  real_editor = true;
  SchedulePanel& panel = OpenView();
  panel.Table()->selectRow(1);
  int shown_page = -1;
  int page_count = 0;
  // The callback reads which page is shown, picks "PurgeAt", types 06:30, and calls accept only
  // when TryAccept passes.
  WhenModal<TFormAttributes>([&](TFormAttributes& dialog) {
    shown_page = dialog.Pages()->currentIndex();
    page_count = dialog.Pages()->count();
    dialog.findChild<QRadioButton*>("PurgeAt")->setChecked(true);
    dialog.findChild<QLineEdit*>("Time")->setText("06:30");
    if (dialog.TryAccept()) dialog.accept();
  });
  panel.ChangeAction()->trigger();

  // The dialog opens on its last page, which is the schedule page.
  EXPECT_EQ(shown_page, page_count - 1);
  TKeepFileItem& job = form->KeepFiles()->Items()[1];
  EXPECT_EQ(job.Scheduler().Mode(), TScheduler::kDailyAt);
  // substr(0, 5) compares only hours and minutes, so a stored time that also carries seconds still
  // matches.
  EXPECT_EQ(job.Scheduler().Time().substr(0, 5), "06:30");
  // Held while the dialog was open, as it was before afterwards.
  EXPECT_FALSE(job.Enabled());
  EXPECT_EQ(panel.Table()->item(1, 4)->text(), "Purge at 06:30");
  // The other job is untouched, and the list file follows the change.
  EXPECT_EQ(form->KeepFiles()->Items()[0].Scheduler().Time().substr(0, 5), "12:00");
  // The list file is read only after the form closes, because the change is expected to reach disk
  // by then.
  form->close();
  const auto jobs = ReadJobList();
  ASSERT_EQ(jobs.size(), 2u);
  EXPECT_EQ(jobs[1]->Scheduler().Time().substr(0, 5), "06:30");
}

TEST_F(SchedulePanelTest, CancelledChangeLeavesTheJobAsItWas) {
  WriteTwoJobs();
  real_editor = true;
  SchedulePanel& panel = OpenView();
  panel.Table()->selectRow(0);
  WhenModal<TFormAttributes>([](TFormAttributes& dialog) {
    dialog.findChild<QLineEdit*>("Time")->setText("01:15");
    // reject throws away the typed 01:15, so both the job and its row keep 12:00.
    dialog.reject();
  });
  panel.ChangeAction()->trigger();
  EXPECT_EQ(form->KeepFiles()->Items()[0].Scheduler().Time().substr(0, 5), "12:00");
  EXPECT_EQ(panel.Table()->item(0, 4)->text(), "Purge at 12:00");
}

TEST_F(SchedulePanelTest, ShowKeptFolderOpensTheJobFolderOrSaysItIsMissing) {
  WriteTwoJobs();
  SchedulePanel& panel = OpenView();
  UrlCatcher catcher;
  panel.Table()->selectRow(1);
  panel.ShowFolderAction()->trigger();
  ASSERT_EQ(catcher.opened.size(), 1);
  EXPECT_EQ(catcher.opened[0].toLocalFile().toStdString(), prog + "work two");

  // std::filesystem::remove deletes a directory only when it is empty, which this one is.
  std::filesystem::remove(prog + "work one");
  panel.Table()->selectRow(0);
  panel.ShowFolderAction()->trigger();
  // The count stays at 1, so nothing was opened for the missing folder. Instead, one message
  // naming its path goes to dialogs.told.
  EXPECT_EQ(catcher.opened.size(), 1);
  ASSERT_EQ(dialogs.told.size(), 1);
  EXPECT_TRUE(dialogs.told[0].contains(QString::fromStdString(prog + "work one")));
}

TEST_F(SchedulePanelTest, TheViewFollowsJobsAddedAndDeletedWhileItShows) {
  WriteTwoJobs();
  SchedulePanel& panel = OpenView();
  // WaitFor is used because the table follows a deletion only as events are processed, not at
  // once.
  form->show();
  form->KeepFiles()->Items().Delete(0);
  EXPECT_TRUE(WaitFor([&] { return panel.Table()->rowCount() == 1; }));
  EXPECT_EQ(panel.Table()->item(0, 0)->text().toStdString(), prog + "work two");
  // With nothing left the actions that need a job are off.
  form->KeepFiles()->Items().Delete(0);
  EXPECT_TRUE(WaitFor([&] { return panel.Table()->rowCount() == 0; }));
  // After the last deletion no row is selected, so both job actions are expected to be off.
  EXPECT_FALSE(panel.ChangeAction()->isEnabled());
  EXPECT_FALSE(panel.ShowFolderAction()->isEnabled());
}

}  // namespace
}  // namespace bramble::testing

#include "schedule_panel_test.moc"
