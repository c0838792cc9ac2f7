#include "core/notify/mail_message.h"

#include <gtest/gtest.h>

#include <ctime>

#include "support/scoped_variable.h"

namespace bramble {
namespace {

using Texts = std::vector<std::string>;

TEST(SplitAddresses, TrimsEachPieceAndLeavesOutEmptyOnes) {
  struct Case {
    const char* addresses;
    Texts pieces;
  };
  const Case cases[] = {
      {"a@example.invalid", {"a@example.invalid"}},
      {"a@example.invalid, b@example.invalid", {"a@example.invalid", "b@example.invalid"}},
      {" a@example.invalid ,\tb@example.invalid,, ,", {"a@example.invalid", "b@example.invalid"}},
      {"", {}},
      {" , ", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitAddresses(c.addresses), c.pieces) << c.addresses;
}

MailMessage Message() {
  return {"sender@example.invalid", "a@example.invalid, b@example.invalid", "Notify", "Text",
          std::chrono::system_clock::from_time_t(1700000000)};
}

// Everything before the blank line.
std::string Headers(const std::string& mail) {
  return mail.substr(0, mail.find("\r\n\r\n") + 2);
}

TEST(ComposeMail, NoTextOfTheUserAddsAHeader) {
  MailMessage injected_subject = Message();
  injected_subject.Subject = "Notify\r\nBcc: victim@example.invalid\nX-Evil: 1";
  const auto mail = ComposeMail(injected_subject);
  ASSERT_TRUE(mail);
  EXPECT_EQ(Headers(*mail).find("\r\nBcc:"), std::string::npos);
  EXPECT_EQ(Headers(*mail).find("\r\nX-Evil:"), std::string::npos);
  EXPECT_NE(mail->find("Subject: Notify  Bcc: victim@example.invalid X-Evil: 1\r\n"),
            std::string::npos);

  // An address goes into the SMTP commands as well: it is refused, not repaired.
  for (const auto& [from, to] :
       {std::pair{"sender@example.invalid\r\nRCPT TO:<x@example.invalid>", "a@example.invalid"},
        std::pair{"sender@example.invalid", "a@example.invalid\r\nBcc: victim@example.invalid"},
        std::pair{"sender@example.invalid", "a@example.invalid\n"},
        std::pair{"sender@example.invalid", " , "}}) {
    MailMessage message = Message();
    message.From = from;
    message.To = to;
    std::string error;
    EXPECT_FALSE(ComposeMail(message, &error)) << to;
    EXPECT_FALSE(error.empty());
  }
}

TEST(ComposeMail, BodiesGetCrLfAndGoAsBase64WhenNotPlainAscii) {
  MailMessage message = Message();
  message.Body = "one\ntwo\rthree\r\nfour";
  EXPECT_TRUE(ComposeMail(message)->ends_with(
      "Content-Transfer-Encoding: 7bit\r\n\r\none\r\ntwo\r\nthree\r\nfour\r\n"));

  message.Body = "Disk C: \xC3\xA9t\xC3\xA9";
  const std::string mail = *ComposeMail(message);
  EXPECT_TRUE(
      mail.ends_with("Content-Transfer-Encoding: base64\r\n\r\n"
                     "RGlzayBDOiDDqXTDqQ0K\r\n"));
  message.Body = std::string(999, 'x');  // longer than an SMTP line may be
  EXPECT_NE(ComposeMail(message)->find("base64"), std::string::npos);
}

TEST(MailDate, IsTheRfc5322FormWithTheZoneOffset) {
  struct Case {
    const char* zone;
    const char* date;
  };
  const Case cases[] = {
      {"UTC0", "Tue, 14 Nov 2023 22:13:20 +0000"},
      {"<+0530>-5:30", "Wed, 15 Nov 2023 03:43:20 +0530"},
      {"<-03>3", "Tue, 14 Nov 2023 19:13:20 -0300"},
  };
  for (const Case& c : cases) {
    testing::ScopedVariable zone("TZ", c.zone);
    ::tzset();
    EXPECT_EQ(MailDate(std::chrono::system_clock::from_time_t(1700000000)), c.date);
  }
  ::tzset();
}

}  // namespace
}  // namespace bramble
