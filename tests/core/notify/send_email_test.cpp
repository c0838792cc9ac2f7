// The background sender against a real SMTP server on loopback.
#include "core/notify/send_email.h"

#include <map>
#include <set>
#include <thread>

#include "mail_fixture.h"

namespace bramble::testing {
namespace {

using Texts = std::vector<std::string>;

using SendEmailTest = MailTest;

// Bodies in the order the server received them.
Texts Bodies(const SmtpSink& sink) {
  Texts bodies;
  for (const ReceivedMail& mail : sink.Messages()) bodies.push_back(mail.body);
  return bodies;
}

// Counts the lines that start with prefix, used on the server's event log.
std::size_t Count(const Texts& lines, const std::string& prefix) {
  return static_cast<std::size_t>(std::count_if(
      lines.begin(), lines.end(), [&](const std::string& l) { return l.starts_with(prefix); }));
}

TEST_F(SendEmailTest, AHandedOverMailArrivesWithTheNotifySubject) {
  if (!StartSink()) GTEST_SKIP() << sink_->reason();
  // The comma list names two recipients of one mail.
  HandOverEmail("ops@example.invalid, boss@example.invalid", "Disk /srv is full.");
  ASSERT_TRUE(WaitForEmailSender(kDeadline));
  // Once the wait succeeds, no sender is left running.
  EXPECT_FALSE(EmailSenderRunning());

  ASSERT_EQ(sink_->MessageCount(), 1u);
  const ReceivedMail mail = sink_->Message(1);
  EXPECT_EQ(mail.sender, kSender);
  EXPECT_EQ(mail.recipients, (Texts{"ops@example.invalid", "boss@example.invalid"}));
  EXPECT_EQ(mail.subject, "BrambleSweeper - Notify event.");
  // The body arrives with a line end after the text.
  EXPECT_EQ(mail.body, "Disk /srv is full.\n");
  // Each step of the hand-over and of one send pass traces exactly once, so changing these trace
  // texts breaks the test.
  for (const char* line :
       {">>> DoEmail(Disk /srv is full.) - create new email thread",
        ">>> AddEmail(ops@example.invalid, boss@example.invalid; Disk /srv is full.) contact",
        ">>> AddEmail(ops@example.invalid, boss@example.invalid; Disk /srv is full.) add > Count=1",
        "*** SendEmail() - 1", "*** SendEmail() - 2 - connected", "::: SendEmail() - EmailCount=1",
        "::: SendEmail() - Email.Text=Disk /srv is full.",
        "::: SendEmail() - after delete EmailCount=0", "*** SendEmail() - end"}) {
    EXPECT_EQ(TraceCount(line), 1u) << line;
  }
}

// Mails queued before the sender starts go out in its first pass, over one connection.
TEST_F(SendEmailTest, OnePassSendsTheWholeQueueOverOneConnection) {
  if (!StartSink()) GTEST_SKIP() << sink_->reason();
  // AddEmail only queues; the HandOverEmail below starts the sender that sends all three.
  TSendEmailThread::AddEmail("a@example.invalid", "first");
  TSendEmailThread::AddEmail("b@example.invalid", "second");
  HandOverEmail("c@example.invalid", "third");
  ASSERT_TRUE(WaitForEmailSender(kDeadline));
  EXPECT_EQ(Bodies(*sink_), (Texts{"first\n", "second\n", "third\n"}));
  // A single EHLO means the three mails shared one connection.
  EXPECT_EQ(Count(sink_->Events(), "EHLO"), 1u);
  // One send pass covered the whole queue.
  EXPECT_EQ(TraceCount("*** SendEmail() - 1"), 1u);
  EXPECT_EQ(QueuedEmailCount(), 0u);
}

TEST_F(SendEmailTest, AServerThatIsDownCostsThePassItsMails) {
  ClosedPort closed;
  // Port 0 would mean the socket could not be set up.
  ASSERT_GT(closed.port(), 0);
  UseServer(closed.port());
  TSendEmailThread::AddEmail("a@example.invalid", "lost one");
  HandOverEmail("b@example.invalid", "lost two");
  ASSERT_TRUE(WaitForEmailSender(kDeadline));
  // The mails are gone from the queue even though none was sent.
  EXPECT_EQ(QueuedEmailCount(), 0u);
  EXPECT_EQ(TraceCount("*** SendEmail() - 2 - not connected, exception"), 1u);
  // No connection was made, so no mail-level trace lines appear.
  EXPECT_EQ(TraceCount("::: SendEmail() - EmailCount="), 0u);
  EXPECT_EQ(TraceCount("*** SendEmail() - end"), 1u);
}

TEST_F(SendEmailTest, AMailRefusedOnceGoesOutOnTheSecondTry) {
  // fail_once makes the server refuse DATA once for the mail that contains the mark.
  if (!StartSink({.login = "", .password = "", .fail_once = "MARK-451"}))
    GTEST_SKIP() << sink_->reason();
  TSendEmailThread::AddEmail("a@example.invalid", "before");
  TSendEmailThread::AddEmail("a@example.invalid", "refused once MARK-451");
  HandOverEmail("a@example.invalid", "after");
  ASSERT_TRUE(WaitForEmailSender(kDeadline));
  // The mail refused once still arrives, and the order of the three is kept.
  EXPECT_EQ(Bodies(*sink_), (Texts{"before\n", "refused once MARK-451\n", "after\n"}));
  EXPECT_EQ(Count(sink_->Events(), "DATA refused"), 1u);
  EXPECT_EQ(TraceCount("*** SendEmail() - 4 - Exception: "), 1u);
}

TEST_F(SendEmailTest, AMailFailingTwiceIsDroppedAndTheOthersStillGo) {
  if (!StartSink()) GTEST_SKIP() << sink_->reason();
  TSendEmailThread::AddEmail("a@example.invalid", "before");
  // A recipient with a CRLF can never be composed, so both tries fail.
  TSendEmailThread::AddEmail("a@example.invalid\r\nRCPT TO:<x@example.invalid>", "injected");
  HandOverEmail("a@example.invalid", "after");
  ASSERT_TRUE(WaitForEmailSender(kDeadline));
  EXPECT_EQ(Bodies(*sink_), (Texts{"before\n", "after\n"}));
  for (const ReceivedMail& mail : sink_->Messages()) {
    // The recipient smuggled after the CRLF never reached the server.
    EXPECT_EQ(mail.recipients, Texts{"a@example.invalid"});
  }
  // Two exception lines, one for each try of the failing mail.
  EXPECT_EQ(TraceCount("*** SendEmail() - 4 - Exception: "), 2u);
  EXPECT_EQ(QueuedEmailCount(), 0u);
}

TEST_F(SendEmailTest, TheLoginIsUsedAndThePasswordNeverTraced) {
  // The password holds bytes above 0x7F and a space.
  const std::string password = "Pw-\xC3\x9F-7731 secret";
  if (!StartSink({.login = "mailer", .password = password, .fail_once = ""}))
    GTEST_SKIP() << sink_->reason();
  UseLogin("mailer", password);
  HandOverEmail("a@example.invalid", "with the right password");
  ASSERT_TRUE(WaitForEmailSender(kDeadline));
  EXPECT_EQ(Bodies(*sink_), Texts{"with the right password\n"});

  UseLogin("mailer", "wrong-" + password);
  HandOverEmail("a@example.invalid", "with a wrong password");
  ASSERT_TRUE(WaitForEmailSender(kDeadline));
  // Only the mail with the right password arrived; the other was refused twice and dropped.
  EXPECT_EQ(sink_->MessageCount(), 1u);  // refused twice and dropped
  EXPECT_EQ(QueuedEmailCount(), 0u);
  EXPECT_EQ(TraceCount("*** SendEmail() - 4 - Exception: "), 2u);
  // At least two refusals, one for each try.
  EXPECT_GE(Count(sink_->Events(), "AUTH PLAIN refused"), 2u);

  const Texts trace = Trace();
  ASSERT_FALSE(trace.empty());
  // Every trace line of the test is searched for the password text.
  for (const std::string& line : trace) EXPECT_EQ(line.find(password), std::string::npos) << line;
}

TEST_F(SendEmailTest, WithNotificationOffThePassSendsNothingAndTheMailsStay) {
  if (!StartSink()) GTEST_SKIP() << sink_->reason();
  TSendEmailThread::AddEmail("a@example.invalid", "kept one");
  TSendEmailThread::AddEmail("a@example.invalid", "kept two");
  // The switch goes off after the two mails are queued.
  SetNotifyByEmail(false);
  HandOverEmail("a@example.invalid", "not queued while off");
  // The sender ends instead of passing again and again over mails it may not send.
  ASSERT_TRUE(WaitForEmailSender(kDeadline));
  // The two mails queued earlier are still waiting.
  EXPECT_EQ(QueuedEmailCount(), 2u);
  EXPECT_EQ(sink_->MessageCount(), 0u);
  // No send pass was started while the switch was off.
  EXPECT_EQ(TraceCount("*** SendEmail() - 1"), 0u);

  SetNotifyByEmail(true);
  HandOverEmail("a@example.invalid", "on again");
  ASSERT_TRUE(WaitForEmailSender(kDeadline));
  // With the switch on again, the waiting mails go out first, in order, followed by the new one.
  EXPECT_EQ(Bodies(*sink_), (Texts{"kept one\n", "kept two\n", "on again\n"}));
}

// A program may end while its sender waits on a server that never answers: the sender gives up
// and is gone before anything it uses is torn down, and the process ends cleanly (the sanitizers
// would fail the exit code otherwise).
TEST_F(SendEmailTest, TheProcessCanExitWhileASenderWaits) {
  // The threadsafe style runs the child as a fresh run of the test binary, needed because sender
  // threads already exist in this process.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The silent port accepts the connection but never answers, so the sender is still waiting when
  // exit runs; exit code 2 marks a run where no sender was started.
  EXPECT_EXIT(
      {
        ClosedPort silent(ClosedPort::Kind::kSilent);
        UseServer(silent.port());
        HandOverEmail("a@example.invalid", "never answered");
        if (!EmailSenderRunning()) std::_Exit(2);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

// A mail handed over just as the sender is about to end is sent by it or by a new one: once no
// sender runs, nothing is left queued. The second mail of each round follows the sender's last
// trace line, when it takes its last look at the queue, after pauses of different lengths.
TEST_F(SendEmailTest, AMailHandedOverAsTheSenderEndsIsStillSent) {
  if (!StartSink()) GTEST_SKIP() << sink_->reason();
  constexpr int kRounds = 40;
  for (int round = 0; round < kRounds; ++round) {
    // The count of ended passes before this round begins.
    const std::size_t ends = TraceCount("*** SendEmail() - end");
    HandOverEmail("a@example.invalid", "first " + std::to_string(round));
    const auto give_up = std::chrono::steady_clock::now() + kDeadline;
    // Spins until the sender of this round traces its end.
    while (TraceCount("*** SendEmail() - end") == ends) {
      ASSERT_LT(std::chrono::steady_clock::now(), give_up) << "the sender never ended";
    }
    // Pauses of 0, 20, 40, 60 and 80 microseconds by round.
    std::this_thread::sleep_for(std::chrono::microseconds(round % 5 * 20));
    HandOverEmail("a@example.invalid", "second " + std::to_string(round));
    ASSERT_TRUE(WaitForEmailSender(kDeadline));
    // Whichever sender took it, the second mail must be gone from the queue.
    ASSERT_EQ(QueuedEmailCount(), 0u) << "round " << round << " left a mail without a sender";
  }
  // Waits until all 80 mails have reached the server.
  ASSERT_TRUE(sink_->WaitForMessages(2 * kRounds));
  EXPECT_EQ(sink_->MessageCount(), 2u * kRounds);
}

// Many threads at once: every mail arrives, and none twice.
TEST_F(SendEmailTest, MailsFromManyThreadsArriveExactlyOnce) {
  if (!StartSink()) GTEST_SKIP() << sink_->reason();
  // Tracing is switched off for this test only; TearDown turns it off anyway.
  TLogger::SetTracingEnabled(false);  // hundreds of lines would tell nothing here
  constexpr int kThreads = 6;
  constexpr int kMailsEach = 20;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t] {
      for (int m = 0; m < kMailsEach; ++m) {
        HandOverEmail("a@example.invalid", "mail " + std::to_string(t) + "-" + std::to_string(m));
        // Each thread pauses between 0 and 2700 microseconds, varying by thread and mail, so
        // hand-overs interleave differently.
        std::this_thread::sleep_for(std::chrono::microseconds((t * 7 + m * 13) % 10 * 300));
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  ASSERT_TRUE(WaitForEmailSender(kDeadline));
  EXPECT_EQ(QueuedEmailCount(), 0u);
  ASSERT_TRUE(sink_->WaitForMessages(kThreads * kMailsEach));
  std::map<std::string, int> received;
  for (const std::string& body : Bodies(*sink_)) ++received[body];
  // 120 distinct bodies show that no mail was lost, and a count of 1 for each that none arrived
  // twice.
  EXPECT_EQ(received.size(), static_cast<std::size_t>(kThreads * kMailsEach));
  for (const auto& [body, times] : received) EXPECT_EQ(times, 1) << body;
}

}  // namespace
}  // namespace bramble::testing
