// The error report from the main window: the bug icon, the settings page's button, the mails on
// a real SMTP server on loopback, and what the window shows afterwards.
#include <gtest/gtest.h>

#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>
#include <filesystem>

#include "core/errors/error_log.h"
#include "desktop/error_catcher.h"
#include "desktop/settings_errors_page.h"
#include "desktop/settings_panel.h"
#include "main_form_fixture.h"
#include "support/smtp_sink.h"

namespace bramble::testing {
namespace {

// Runs the error report end to end from the main window that MainFormFixture opens. The settings
// are written before the form opens, and a loopback SMTP sink takes the mail.
class ErrorReportWindowTest : public MainFormFixture {
 protected:
  // Settings that point the report at `port` and keep the errors in "errors/".
  void WriteReportSettings(int port) {
    errors = dir / "errors";
    std::filesystem::create_directories(errors);
    // The start date lies far back so that an error written now counts as new. The log path ends
    // in "/" as the catcher's folder does.
    WriteSettings(
        {"ErrorLogPath=" + errors + "/", "ErrorStartDateToCollectErrors=01.01.2000 00:00:00",
         "ErrorReportSmtpHost=127.0.0.1", "ErrorReportSmtpPort=" + std::to_string(port),
         "ErrorReportSmtpNeedAuthentication=0", "ErrorReportRecipients=support@example.invalid",
         "ErrorReportFrom=bramble@example.invalid", "ShowErrorSettingsTab=1"});
  }

  // One new error of now in the log.
  void WriteNewError() const {
    TErrorLogEntry entry;
    entry.ClassName = "std::runtime_error";
    // Taking the moment from the installed clock puts the error after the start date, so it counts
    // as new.
    entry.Moment = ToLocal(GetClock().Now());
    entry.WindowName = "Form1";
    entry.Message = "boom";
    AppendErrorLogLine(errors + "/except.log", ComposeErrorLogLine(entry));
  }

  void WriteScreenshots(const std::string& program, int count) const {
    for (int i = 0; i < count; ++i) {
      // Each file is 100 KB of 'x'. The last digit of the date part changes with i, so the names
      // never collide.
      dir.WriteFile(
          "errors/" + program + "_error_Form1_0102201" + std::to_string(i) + "_100000.jpg",
          std::string(100 * 1024, 'x'));
    }
  }

  bool Finished(TForm1& window) {
    // Sending is done once the catcher has stopped sending and the dialogs have been told
    // something: either the success text or the error text.
    return WaitFor([&] { return !window.ErrorCatcher()->Sending() && !dialogs.told.isEmpty(); });
  }

  std::string errors;
};

TEST_F(ErrorReportWindowTest, SevenScreenshotsGoInTwoMailsAndTheBugIconGoes) {
  SmtpSink sink;
  // Without a running sink there is nothing to send to, so the test is skipped with the sink's
  // reason.
  if (!sink.running()) GTEST_SKIP() << sink.reason();
  WriteReportSettings(sink.port());
  WriteNewError();
  TForm1& window = OpenForm();
  // Messages from opening the form are cleared, so only the report's outcome is compared.
  dialogs.told.clear();
  WriteScreenshots(window.ErrorCatcher()->ProgramName(), 7);
  EXPECT_FALSE(window.ErrorBugButton()->isHidden());
  EXPECT_EQ(window.ErrorCatcher()->objectName(), "ErrorCatcher1");
  EXPECT_EQ(window.ErrorCatcher()->SMTPSubject.rfind("Bramble Sweeper Error Reporting (", 0), 0u);

  window.Settings()->ErrorsPage()->SendButton()->click();
  // The button stays off while the report is being sent and comes back on at the end.
  EXPECT_FALSE(window.Settings()->ErrorsPage()->SendButton()->isEnabled());
  ASSERT_TRUE(Finished(window));
  EXPECT_EQ(dialogs.told, QStringList{"Message was sent.\nThanks for cooperation!"});
  ASSERT_TRUE(sink.WaitForMessages(3));
  // Three mails arrive: the report first, then the seven screenshots split over two mails numbered
  // from #0. Message counts from 1.
  EXPECT_EQ(sink.MessageCount(), 3u);
  EXPECT_EQ(sink.Message(2).subject, window.ErrorCatcher()->SMTPSubject + " - Screenshots #0");
  EXPECT_EQ(sink.Message(3).subject, window.ErrorCatcher()->SMTPSubject + " - Screenshots #1");
  // After a good send the log starts with the "+" sent mark, so the error no longer counts as new
  // and the bug icon hides.
  EXPECT_TRUE(dir.ReadFile("errors/except.log").starts_with("+"));
  EXPECT_TRUE(window.ErrorBugButton()->isHidden());
  EXPECT_TRUE(window.findChild<QProgressBar*>("Progress")->isHidden());
  EXPECT_TRUE(window.Settings()->ErrorsPage()->SendButton()->isEnabled());
  EXPECT_EQ(window.statusBar()->currentMessage(), "Message was sent.");
}

TEST_F(ErrorReportWindowTest, AMailFailureLeavesTheLogUnmarkedAndSaysWhy) {
  WriteReportSettings(1);  // nothing listens there
  WriteNewError();
  const std::string before = dir.ReadFile("errors/except.log");
  TForm1& window = OpenForm();
  dialogs.told.clear();

  window.SendErrorReport();
  ASSERT_TRUE(Finished(window));
  ASSERT_EQ(dialogs.told.size(), 1);
  EXPECT_TRUE(dialogs.told[0].startsWith("Error: ")) << dialogs.told[0].toStdString();
  EXPECT_TRUE(dialogs.told[0].endsWith(
      "\nConnection error. Could not send Report by email - please try again later."));
  EXPECT_EQ(window.statusBar()->currentMessage(),
            "Connection error. Could not send Report by email - please try again later.");
  // A failed send leaves the log byte for byte as it was, and the bug icon stays.
  EXPECT_EQ(dir.ReadFile("errors/except.log"), before);
  EXPECT_FALSE(window.ErrorBugButton()->isHidden());
}

TEST_F(ErrorReportWindowTest, WithoutAnAccountNothingLeavesTheMachine) {
  WriteSettings({"ErrorLogPath=" + dir.path() + "/"});
  TForm1& window = OpenForm();
  dialogs.told.clear();
  // Settings without the SMTP keys leave the account's host empty.
  EXPECT_TRUE(window.ErrorCatcher()->Account.Server.Host.empty());
  EXPECT_TRUE(window.ErrorBugButton()->isHidden());
  // Asking for a report anyway only gives the error text; no mail is attempted.
  window.SendErrorReport();
  ASSERT_TRUE(Finished(window));
  ASSERT_EQ(dialogs.told.size(), 1);
  EXPECT_TRUE(dialogs.told[0].startsWith("Error: no SMTP server given"))
      << dialogs.told[0].toStdString();
}

}  // namespace
}  // namespace bramble::testing
