// The SMTP session and the test mail against a real server on loopback.
#include <ctime>

#include "core/notify/smtp_client.h"
#include "core/notify/test_email.h"
#include "mail_fixture.h"

namespace bramble::testing {
namespace {

using Texts = std::vector<std::string>;

using SmtpSessionTest = MailTest;

// Callers wrap each header in CRLF on both sides, so a match is a whole header line and not a
// fragment of a longer one.
bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST_F(SmtpSessionTest, MailsGoOverOneConnectionWithTheirHeadersAndBody) {
  // Without a local sink server the test is skipped with the sink's reason instead of failing.
  if (!StartSink()) GTEST_SKIP() << sink_->reason();
  SmtpClient client(SmtpServerValuesOf(settings_));
  std::string error;
  ASSERT_TRUE(client.Connect(&error)) << error;
  // A line holding only a dot would end the data early if it went as it is.
  const std::string body = "Job done.\n.\n..\n.end\nlast line";
  // Long enough for several encoded words, with two-byte characters at every split.
  std::string subject =
      "Pr\xC3\xBC"
      "fung:";
  // Each round adds a space and three two-byte UTF-8 characters, 7 bytes a round, 84 bytes over 12
  // rounds, which is more than one encoded word can hold.
  for (int i = 0; i < 12; ++i) subject += " \xC3\xA4\xC3\xB6\xC3\xBC";
  // The sends are bracketed by two clock readings, so the Date header the sink parses must fall
  // between them at one-second resolution.
  const std::time_t before = std::time(nullptr);
  // The recipient text has a leading space and a comma list, and the sink must still see two
  // separate trimmed addresses.
  ASSERT_TRUE(client.Send(" a@example.invalid, b@example.invalid", "Notify event.", body, &error))
      << error;
  ASSERT_TRUE(client.Send("c@example.invalid", subject, "Ordner \xC3\xA4 voll.", &error)) << error;
  const std::time_t after = std::time(nullptr);

  // The sink numbers messages from 1, in the order they arrived.
  ASSERT_EQ(sink_->MessageCount(), 2u);
  const ReceivedMail plain = sink_->Message(1);
  EXPECT_EQ(plain.sender, kSender);
  EXPECT_EQ(plain.recipients, (Texts{"a@example.invalid", "b@example.invalid"}));
  EXPECT_EQ(plain.subject, "Notify event.");
  // Lines that begin with a dot come back unchanged and the body ends with a newline, so the
  // client has to escape dot lines that the server then unescapes.
  EXPECT_EQ(plain.body, "Job done.\n.\n..\n.end\nlast line\n");
  EXPECT_GE(plain.date, before);
  EXPECT_LE(plain.date, after);
  // Date must be the very first header of the message.
  EXPECT_TRUE(plain.raw.starts_with("Date: ")) << plain.raw;
  for (const char* header :
       {"\r\nFrom: bramble@example.invalid\r\n", "\r\nTo: a@example.invalid, b@example.invalid\r\n",
        "\r\nSubject: Notify event.\r\n", "\r\nX-Mailer: BrambleSweeper Mail Agent\r\n",
        "\r\nContent-Type: text/plain; charset=UTF-8\r\n"}) {
    EXPECT_TRUE(Has(plain.raw, header)) << header << " in\n" << plain.raw;
  }
  const ReceivedMail encoded = sink_->Message(2);
  EXPECT_EQ(encoded.subject, subject);
  EXPECT_EQ(encoded.body, "Ordner \xC3\xA4 voll.\n");
  // The subject goes out as base64 encoded words, and the sink's decoding must reproduce the exact
  // original bytes.
  EXPECT_TRUE(Has(encoded.raw, "\r\nSubject: =?UTF-8?B?"));

  const Texts events = sink_->Events();
  // Exactly one EHLO in the sink's event log means both sends reused the connection opened by
  // Connect.
  EXPECT_EQ(std::count_if(events.begin(), events.end(),
                          [](const std::string& e) { return e.starts_with("EHLO"); }),
            1)
      << "one connection for the session";
}

TEST_F(SmtpSessionTest, ConnectFailsOnlyWhenTheServerCannotBeReached) {
  ClosedPort closed;
  ASSERT_GT(closed.port(), 0);
  std::string error;
  // ClosedPort supplies a port with no listener, so this connection is refused rather than timing
  // out.
  SmtpServerValues values{"127.0.0.1", closed.port(), false, "", "", kSender};
  EXPECT_FALSE(SmtpClient(values).Connect(&error));
  EXPECT_FALSE(error.empty());
  // An empty host, port 0, a port above 65535 and a host name with a space and slash must each
  // fail with some error text.
  for (const auto& [host, port] : {std::pair{"", 25}, std::pair{"127.0.0.1", 0},
                                   std::pair{"127.0.0.1", 65536}, std::pair{"bad host/x", 25}}) {
    values.Host = host;
    values.Port = port;
    error.clear();
    EXPECT_FALSE(SmtpClient(values).Connect(&error)) << host << ":" << port;
    EXPECT_FALSE(error.empty());
  }
}

TEST_F(SmtpSessionTest, TheTestMailUsesTheValuesGivenAndSaysHowItWent) {
  // The sink now demands AUTH with this login and password.
  if (!StartSink({.login = "mailer", .password = "s3cret pass", .fail_once = ""}))
    GTEST_SKIP() << sink_->reason();
  // The stored settings lead nowhere: the test mail must not use them.
  ClosedPort closed;
  // The stored settings point at the closed port, so a test mail that read them would report a
  // missing server even for the good values.
  UseServer(closed.port());
  const SmtpServerValues good{"127.0.0.1", sink_->port(), true, "mailer", "s3cret pass", kSender};
  SmtpServerValues wrong_password = good;
  wrong_password.Password = "guess";
  SmtpServerValues no_login = good;
  no_login.NeedAuthentication = false;
  SmtpServerValues down = good;
  down.Port = closed.port();

  EXPECT_EQ(SendTestEmail(good, "me@example.invalid"), "Email was sent, check your mailbox!");
  EXPECT_EQ(SendTestEmail(down, "me@example.invalid"), "Error: Server not found!");
  // Three failures other than an unreachable server: a rejected password, no login where one is
  // required, and a recipient carrying CRLF plus a Bcc header that must be refused, not sent.
  for (const auto& [values, recipient] :
       {std::pair{wrong_password, "me@example.invalid"}, std::pair{no_login, "me@example.invalid"},
        std::pair{good, "me@example.invalid\r\nBcc: other@example.invalid"}}) {
    const std::string result = SendTestEmail(values, recipient);
    EXPECT_TRUE(result.starts_with("Error: ")) << result;
    EXPECT_NE(result, "Error: Server not found!");
  }

  // Only the good send reached the sink, so the recipient with the Bcc line produced no mail.
  ASSERT_EQ(sink_->MessageCount(), 1u);
  const ReceivedMail mail = sink_->Message(1);
  EXPECT_EQ(mail.recipients, Texts{"me@example.invalid"});
  EXPECT_EQ(mail.subject, "BrambleSweeper :: SMTP Test connection");
  EXPECT_EQ(mail.body, "Connection is successful.\n");
  // The second logged event is the accepted AUTH PLAIN.
  EXPECT_EQ(sink_->Events()[1], "AUTH PLAIN accepted");
}

}  // namespace
}  // namespace bramble::testing
