/*
 * Exercises the job properties dialog on real widgets and finds them by object name. It covers the
 * keep-time unit, the controls each action turns on or off, and the order and page of the checks
 * OK makes. It also covers new-job defaults, corrected input and adding a formatter. Messages go
 * to a recording dialogs object, and formatters to a vector the dialog can append to. Jobs are
 * compared as the job-list writer saves them, so accepting an unchanged dialog must write the same
 * text. A last test opens the main window and runs a job from the dialog's Scan Now button.
 */
#include "desktop/job_properties_dialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QLabel>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>

#include "core/jobs/job_list_file.h"
#include "core/jobs/keep_file_item.h"
#include "desktop/keep_file_string_grid.h"
#include "desktop/file_format_form.h"
#include "main_form_fixture.h"
#include "modal_dialog.h"
#include "support/temp_dir.h"

namespace bramble {
namespace {

// Records every warning and notice in told and answers each question in the negative, so no test
// waits on a message box.
class ToldDialogs final : public UserDialogs {
 public:
  bool Ask(const QString&) override { return false; }
  void Warn(const QString& text) override { told << text; }
  void Inform(const QString& text) override { told << text; }
  bool WarnWithDontShowAgain(const QString&) override { return false; }
  TLogConversionAnswer AskConvertOldLogs() override { return TLogConversionAnswer::kCancel; }
  TOverwriteAnswer AskOverwrite(const QString&) override { return TOverwriteAnswer::No; }
  QStringList told;
};

class JobPropertiesDialogTest : public ::testing::Test {
 protected:
  JobPropertiesDialogTest() {
    // The dialog gets pointers to these members. They are declared before the dialog, so they are
    // built before it and destroyed after it.
    dialog.SetDialogs(&dialogs);
    dialog.SetFormatters(&formatters);
  }
  template <class W>
  W* Find(const char* name) {
    W* widget = dialog.findChild<W*>(QString::fromLatin1(name));
    // A widget renamed in the dialog fails the test here, with its name in the message.
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }
  // The job as the job-list file writer saves it.
  std::string SavedText(const TKeepFileItem& job) {
    const std::string path = dir.path() + "/list.bsw";
    // Comparing the saved text covers every field the writer stores, not only the ones a test
    // looks at.
    EXPECT_TRUE(SaveJobListFile(path, {&job}));
    QFile file(QString::fromStdString(path));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll().toStdString();
  }
  // A move job whose work and archive folders lie inside the temporary folder. The keep-time test
  // shows this is enough for OK to pass.
  void MoveJob(TKeepFileItem& job) {
    job.SetStartFolder(dir.path() + "/work");
    job.SetDestination(dir.path() + "/archive");
    job.SetDoIt(TKeepFileAction::afMove);
    job.Description = "Old reports";
  }

  testing::TempDir dir;
  ToldDialogs dialogs;
  std::vector<std::string> formatters{"<YY><MM><DD>_<file.name.ext>",
                                      "<work.folder>/old/<file.name.ext>"};
  TFormAttributes dialog;
};

TEST_F(JobPropertiesDialogTest, KeepTimeOpensInItsUnitAndOkKeepsTheJobUnchanged) {
  // Negative values open in Minutes or Hours and positive ones in Weeks, Month or Years. Each must
  // survive OK unchanged, so converting to the shown unit and back gives the same number.
  const std::pair<std::int32_t, const char*> cases[] = {
      {28, "Weeks"}, {360, "Month"}, {730, "Years"}, {-90, "Minutes"}, {-120, "Hours"}};
  for (const auto& [keep_date, unit] : cases) {
    TKeepFileItem job;
    MoveJob(job);
    job.SetKeepDate(keep_date);
    // A formatter that is not in the list is still shown and kept as it stands.
    job.SetDestinationFileNameFormatter("<file.name>_kept.<file.ext>");  // not in the list
    const std::string before = SavedText(job);
    dialog.Open(job, false);
    EXPECT_EQ(Find<QComboBox>("KeepUnit")->currentText(), unit) << keep_date;
    EXPECT_EQ(Find<QComboBox>("Formatter")->currentText(), "<file.name>_kept.<file.ext>");
    ASSERT_TRUE(dialog.TryAccept()) << dialogs.told.join('|').toStdString();
    EXPECT_EQ(job.KeepDate(), keep_date);
    // The whole saved text must match, so OK with no edits changes nothing.
    EXPECT_EQ(SavedText(job), before) << keep_date;
  }
}

TEST_F(JobPropertiesDialogTest, ActionRowsSetTheDependentControls) {
  TKeepFileItem job;
  MoveJob(job);
  dialog.Open(job, false);
  struct Row {
    const char* radio;
    bool move_dest, copy_dest, formatter, add_format, zip_enabled, shortcut_enabled, help_enabled;
  };
  // There is one row per action radio: the destination boxes, formatter, button and check boxes it
  // enables. Only a move enables the shortcut box, and only the report action disables the help
  // file box.
  const Row rows[] = {
      {"ActionDelete", false, false, false, false, false, false, true},
      {"ActionRecycleBin", false, false, false, false, false, false, true},
      {"ActionMove", true, false, true, true, true, true, true},
      {"ActionCopy", false, true, true, true, true, false, true},
      {"ActionArchive", false, false, false, true, false, false, true},
      {"ActionReport", false, false, false, false, false, false, false},
  };
  for (const Row& row : rows) {
    // Every box checked first, so a clearing row shows.
    for (const char* name : {"Zip", "Shortcut", "TouchSource", "TouchDest", "HelpFile"}) {
      Find<QCheckBox>(name)->setChecked(true);
    }
    Find<QRadioButton>(row.radio)->setChecked(true);
    EXPECT_EQ(Find<QLineEdit>("MoveDestination")->isEnabled(), row.move_dest) << row.radio;
    EXPECT_EQ(Find<QLineEdit>("CopyDestination")->isEnabled(), row.copy_dest) << row.radio;
    EXPECT_EQ(Find<QComboBox>("Formatter")->isEnabled(), row.formatter) << row.radio;
    EXPECT_EQ(Find<QPushButton>("AddFormat")->isEnabled(), row.add_format) << row.radio;
    EXPECT_EQ(Find<QCheckBox>("Zip")->isEnabled(), row.zip_enabled) << row.radio;
    EXPECT_EQ(Find<QCheckBox>("Shortcut")->isEnabled(), row.shortcut_enabled) << row.radio;
    EXPECT_EQ(Find<QCheckBox>("HelpFile")->isEnabled(), row.help_enabled) << row.radio;
    // An action that disables the shortcut box also unchecks it.
    if (!row.shortcut_enabled) {
      EXPECT_FALSE(Find<QCheckBox>("Shortcut")->isChecked()) << row.radio;
    }
  }
  // Archiving always packs; a move never does.
  Find<QRadioButton>("ActionArchive")->setChecked(true);
  // The bold face marks Zip as forced. After the switch to move, KeepStructure is checked.
  EXPECT_TRUE(Find<QCheckBox>("Zip")->isChecked());
  EXPECT_TRUE(Find<QCheckBox>("Zip")->font().bold());
  Find<QRadioButton>("ActionMove")->setChecked(true);
  EXPECT_FALSE(Find<QCheckBox>("Zip")->isChecked());
  EXPECT_TRUE(Find<QCheckBox>("KeepStructure")->isChecked());
}

TEST_F(JobPropertiesDialogTest, OkShowsTheFirstFailureOnItsPage) {
  TKeepFileItem job;
  MoveJob(job);
  const std::string before = SavedText(job);
  dialog.Open(job, false);
  auto* work = Find<QLineEdit>("WorkFolder");
  auto* copy_dest = Find<QLineEdit>("CopyDestination");
  auto* description = Find<QLineEdit>("Description");
  Find<QRadioButton>("ActionCopy")->setChecked(true);
  work->setText("/srv/data");
  // These folders differ only in letter case and still count as equal. The description is empty
  // too, yet the folder message comes first, so the folder check runs before the description
  // check.
  copy_dest->setText("/SRV/DATA");
  description->clear();
  EXPECT_FALSE(dialog.TryAccept());
  EXPECT_EQ(dialogs.told.last(),
            "The StartFolder and Destination doesn't be equal.\nPlease select the Destination folder.");

  copy_dest->setText("/srv/archive");
  // Starting from another page shows that a failed check switches to the page of the field at
  // fault: page 0 for the description.
  dialog.Pages()->setCurrentIndex(4);
  EXPECT_FALSE(dialog.TryAccept());
  EXPECT_EQ(dialogs.told.last(), "Please enter Description of task.");
  EXPECT_EQ(dialog.Pages()->currentIndex(), 0);
  // The empty field is highlighted in this colour, and the highlight goes once text is typed.
  EXPECT_TRUE(description->styleSheet().contains("#CCCCFF"));
  description->setText("Archive");
  EXPECT_TRUE(description->styleSheet().isEmpty());

  copy_dest->clear();
  // Index 1 is the fixture's first formatter. With no destination folder it is refused, and the
  // note by the destination is shown.
  Find<QComboBox>("Formatter")->setCurrentIndex(1);  // <YY><MM><DD>_<file.name.ext>
  EXPECT_FALSE(dialog.TryAccept());
  EXPECT_EQ(dialogs.told.last(), "Please enter Destination folder OR select a formatter.");
  EXPECT_TRUE(Find<QLabel>("DestinationNote")->isVisibleTo(&dialog));

  // A formatter that begins with <work.folder> supplies the folder itself, so an empty destination
  // now passes.
  Find<QComboBox>("Formatter")->setCurrentIndex(2);  // <work.folder>/old/...
  EXPECT_TRUE(dialog.TryAccept()) << dialogs.told.join('|').toStdString();
  // The saved text now differs, because accepting wrote the new action, destination and formatter
  // into the job.
  EXPECT_NE(SavedText(job), before);
  EXPECT_EQ(job.DoIt(), TKeepFileAction::afCopy);
  EXPECT_EQ(job.DestinationFileNameFormatter(), "<work.folder>/old/<file.name.ext>");
}

TEST_F(JobPropertiesDialogTest, NewJobStartsFromTheDefaults) {
  TKeepFileItem job;
  // Opening as new fills the dialog with defaults, and Scan Now is off for a new job.
  dialog.Open(job, true);
  EXPECT_FALSE(Find<QPushButton>("ScanNow")->isEnabled());
  EXPECT_EQ(Find<QLineEdit>("WorkFolder")->text(), QDir::homePath() + "/Folder_to_purge");
  EXPECT_EQ(Find<QLineEdit>("MoveDestination")->text(), QDir::homePath() + "/Keep_old_files");
  EXPECT_TRUE(Find<QRadioButton>("ActionMove")->isChecked());
  EXPECT_EQ(Find<QComboBox>("KeepUnit")->currentText(), "Weeks");
  EXPECT_EQ(Find<QListWidget>("IncludeList")->count(), 1);
  Find<QLineEdit>("Description")->setText("New");
  ASSERT_TRUE(dialog.TryAccept());
  // The defaults are a keep time of 7 shown in Weeks, a schedule every 2 hours on every day, and
  // the help file name below.
  EXPECT_EQ(job.KeepDate(), 7);
  EXPECT_EQ(job.Scheduler().Mode(), TScheduler::kEveryHours);
  EXPECT_EQ(job.Scheduler().Hours(), 2);
  EXPECT_EQ(job.Scheduler().Week(), kEveryDay);
  EXPECT_EQ(job.HelpFileName(), "Where_my_files.txt");

  TKeepFileItem copy;
  copy.Copy(job);
  dialog.Open(copy, true);
  // A copied job opened as new gets " (copy)" after its description.
  EXPECT_EQ(Find<QLineEdit>("Description")->text(), "New (copy)");
}

TEST_F(JobPropertiesDialogTest, TypedTextsAreCorrected) {
  TKeepFileItem job;
  MoveJob(job);
  dialog.Open(job, false);
  Find<QRadioButton>("PurgeAt")->setChecked(true);
  auto* time = Find<QLineEdit>("Time");
  // An out-of-range time is pulled back to the largest valid one, 23:59.
  time->setText("25:70");
  EXPECT_EQ(time->text(), "23:59");
  auto* help = Find<QLineEdit>("HelpFileName");
  Find<QCheckBox>("HelpFile")->setChecked(true);
  help->setFocus();
  help->selectAll();
  // Unlike setText, QLineEdit::insert passes the text through the line edit's input handling, as
  // typing does. The ':' and '?' are dropped from the file name.
  help->insert("a:b?.txt");
  EXPECT_EQ(help->text(), "ab.txt");
  ASSERT_TRUE(dialog.TryAccept());
  EXPECT_EQ(job.Scheduler().Mode(), TScheduler::kDailyAt);
  // Only the first five characters are compared: the hours and minutes.
  EXPECT_EQ(job.Scheduler().Time().substr(0, 5), "23:59");
}

TEST_F(JobPropertiesDialogTest, AddFormatPutsTheEditorsFormatterIntoTheListAndChoosesIt) {
  TKeepFileItem job;
  MoveJob(job);
  dialog.Open(job, false);
  // The formatter editor that Add Format opens gets this text and then OK.
  testing::WhenModal<TFileFormatForm>([](TFileFormatForm& form) {
    form.FormattersComboBox()->setEditText("<YY>/<file.name.ext>");
    form.Buttons()->button(QDialogButtonBox::Ok)->click();
  });
  Find<QPushButton>("AddFormat")->click();
  // The new formatter is appended to the shared list and chosen in the dialog.
  EXPECT_EQ(formatters.back(), "<YY>/<file.name.ext>");
  EXPECT_EQ(Find<QComboBox>("Formatter")->currentText(), "<YY>/<file.name.ext>");
  ASSERT_TRUE(dialog.TryAccept()) << dialogs.told.join('|').toStdString();
  EXPECT_EQ(job.DestinationFileNameFormatter(), "<YY>/<file.name.ext>");
}

using JobPropertiesWindowTest = testing::MainFormFixture;

TEST_F(JobPropertiesWindowTest, ScanNowFromTheDialogRunsTheJob) {
  const std::string work = dir.path() + "/work";
  const std::string archive = dir.path() + "/archive";
  QDir().mkpath(QString::fromStdString(work));
  QFile old(QString::fromStdString(work + "/old.txt"));
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  // Qt sets the time of an open file only.
  ASSERT_TRUE(old.setFileTime(QDateTime::currentDateTime().addDays(-30),
                              QFileDevice::FileModificationTime));
  old.close();
  auto job = MoveJob(work, archive);
  job->Description = "Old files";
  WriteSettings();
  WriteJobList({job.get()});
  real_editor = true;
  TForm1& window = OpenForm();
  ASSERT_NE(window.JobDialog(), nullptr);
  bool clicked = false;
  // The job dialog may not be visible yet when the timer fires. The lambda re-arms itself every 20
  // ms until the dialog shows, then clicks Scan Now.
  std::function<void()> click_when_shown = [&] {
    if (window.JobDialog()->isVisible()) {
      window.JobDialog()->findChild<QPushButton*>("ScanNow")->click();
      clicked = true;
    } else {
      QTimer::singleShot(20, click_when_shown);
    }
  };
  QTimer::singleShot(0, click_when_shown);
  window.Grid()->SelectRow(0);
  // A double-click on the row: after "Scan Now!" the job stays enabled and runs.
  emit window.Grid()->EditRequested(0);
  // clicked is already true when the emit returns, so the edit request runs the dialog to its end,
  // with the timer firing inside it.
  EXPECT_TRUE(clicked);
  // The move may complete after the dialog closes, so the test waits for the file to appear in the
  // archive.
  EXPECT_TRUE(WaitFor([&] { return QFile::exists(QString::fromStdString(archive + "/old.txt")); }));
}

}  // namespace
}  // namespace bramble
