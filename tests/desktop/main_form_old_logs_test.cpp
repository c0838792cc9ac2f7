// The question about job logs of the older format, asked when the window first shows.
#include "core/settings/settings_store.h"
#include "main_form_fixture.h"
#include "support/file_checks.h"

namespace bramble::testing {
namespace {

class MainFormOldLogsTest : public MainFormFixture {
 protected:
  // The settings are reread from the file, so they show what the window saved when it closed.
  Settings SavedSettings() const {
    return LoadSettings(ProgramKind::kDesktop, SettingsLocation{settings_path, ::geteuid()}, prog).settings;
  }
};

TEST_F(MainFormOldLogsTest, EachAnswerIsRememberedAndOnlyConvertTurnsTheOldLogsIntoNewOnes) {
  struct Case {
    TLogConversionAnswer answer;
    bool asked_again;
    bool converted;
  };
  // Cancel keeps asking and converts nothing, DontChange stops asking without converting, and
  // Convert stops asking and renames the log to its .v214 name.
  const Case cases[] = {{TLogConversionAnswer::kCancel, true, false},
                        {TLogConversionAnswer::kDontChange, false, false},
                        {TLogConversionAnswer::kConvert, false, true}};
  // Each round rewrites the settings and the old log and resets the counter, so no answer carries
  // over; the converted copy is removed at the end of the round.
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.answer));
    WriteSettings();
    dir.WriteFile("prog/Logs/old_job.log", "01.02.2013\t10:11:12\tMove\tfile.txt\r\n");
    dialogs.old_logs_answer = c.answer;
    dialogs.old_logs_asked = 0;
    TForm1& window = OpenForm();
    window.show();
    // The question comes only after the window is shown, so the round waits for it.
    ASSERT_TRUE(WaitFor([&] { return dialogs.old_logs_asked == 1; }));
    CloseForm();
    const Settings saved = SavedSettings();
    EXPECT_EQ(saved.DontShowMessageConvertOldLogsToNewFormat, !c.asked_again);
    EXPECT_EQ(saved.IsConvertedOldLogsToNewFormat, c.converted);
    EXPECT_EQ(Exists(prog + "Logs/old_job.v214.log"), c.converted);
    EXPECT_EQ(Exists(prog + "Logs/old_job.log"), !c.converted);
    std::remove((prog + "Logs/old_job.v214.log").c_str());
  }
}

TEST_F(MainFormOldLogsTest, NotAskedAtStartOnceTurnedOff) {
  WriteSettings({"DontShowMessageConvertOldLogsToNewFormat=1"});
  TForm1& window = OpenForm();
  window.show();
  // The question would come with the first turn of the loop after showing.
  WaitFor([] { return false; }, std::chrono::milliseconds(200));
  EXPECT_EQ(dialogs.old_logs_asked, 0);
}

}  // namespace
}  // namespace bramble::testing
