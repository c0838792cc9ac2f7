/*
 * Checks that a job run sends start and end notices by email through a local SMTP sink. The
 * settings point the service at the sink's port, and the contact list saved under prog supplies
 * the recipients. The test waits for two messages before it stops the service.
 */
#include <sys/stat.h>

#include <algorithm>

#include "core/notify/email_contact_list.h"
#include "service/service_fixture.h"
#include "support/smtp_sink.h"

namespace bramble::testing {
namespace {

// The default events mail the contact "Default emails": a job's run tells it when it starts and
// when it ends, through a real SMTP server.
TEST_F(ServiceFixture, AJobRunMailsItsStartAndItsEndToTheContact) {
  SmtpSink sink;
  // Skipped, not failed, where the sink cannot listen.
  if (!sink.running()) GTEST_SKIP() << sink.reason();
  WriteSettings({"NotifyByEmail=1", "SMTPServer=127.0.0.1",
                 "SMTPPort=" + std::to_string(sink.port()), "SMTPFromAddress=svc@example.test"});
  TBSWEmailContactList contacts;
  contacts.Add("Default emails", "ops@example.test, lead@example.test", "");
  ASSERT_TRUE(contacts.SaveToFile(prog + "EmailList.dat"));
  const std::string work = dir / "work";
  const std::string archive = dir / "archive";
  ::mkdir(work.c_str(), 0755);
  ::mkdir(archive.c_str(), 0755);
  OldFile("work/a.txt");
  const auto job = MoveJob(work, archive, 60, 24 * 60);
  WriteJobList({job.get()});

  const pid_t service = StartForeground();
  // The result of the wait is kept until after StopForeground, so a wait that fails still stops
  // the service before the assertion returns.
  const bool mailed = sink.WaitForMessages(2);
  StopForeground(service);
  ASSERT_TRUE(mailed) << ProgramOutput();

  const auto mails = sink.Messages();
  std::vector<std::string> bodies;
  for (const ReceivedMail& mail : mails) {
    EXPECT_EQ(mail.sender, "svc@example.test");
    // The contact's comma-separated list is expected split into two recipients, in the order
    // given.
    EXPECT_EQ(mail.recipients, (std::vector<std::string>{"ops@example.test", "lead@example.test"}));
    EXPECT_EQ(mail.subject, "BrambleSweeper - Notify event.");
    bodies.push_back(mail.body);
  }
  ASSERT_GE(bodies.size(), 2u);
  // rfind at position 0 tests that the body begins with the text; the start notice must come
  // first, then the finish.
  EXPECT_EQ(bodies[0].rfind("Thread Start. Job Folder: " + work, 0), 0u) << bodies[0];
  EXPECT_EQ(bodies[1].rfind("Thread Finished. Job Folder: " + work, 0), 0u) << bodies[1];
}

}  // namespace
}  // namespace bramble::testing
