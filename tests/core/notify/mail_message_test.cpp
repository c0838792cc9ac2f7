/*
 * Tests the mail-building helpers SplitAddresses, ComposeMail and MailDate, which work on texts
 * alone without any server. Message() gives a fixed base message with a fixed instant, so the
 * composed text is repeatable; Headers and Parts cut a composed mail at the blank line and at the
 * MIME boundaries for inspection. The checks show that line breaks in user text never start new
 * header lines and that addresses with line breaks or no usable piece are refused with an error.
 * They also cover the choice of body encoding, attachments as base64 parts, quoting of file names,
 * a boundary already present in the body, and the Date header under several time zones.
 */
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
  // A tab and spaces are trimmed as well, and commas with nothing or only blanks between them give
  // no piece.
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
  MailMessage message;
  message.From = "sender@example.invalid";
  message.To = "a@example.invalid, b@example.invalid";
  message.Subject = "Notify";
  message.Body = "Text";
  // A fixed instant, so the Date header comes out the same on every run.
  message.Date = std::chrono::system_clock::from_time_t(1700000000);
  return message;
}

// Everything before the blank line.
std::string Headers(const std::string& mail) {
  // The + 2 keeps the first CRLF of the blank line, so the last header line still ends in CRLF.
  return mail.substr(0, mail.find("\r\n\r\n") + 2);
}

TEST(ComposeMail, NoTextOfTheUserAddsAHeader) {
  MailMessage injected_subject = Message();
  // Carries both a CRLF and a lone LF.
  injected_subject.Subject = "Notify\r\nBcc: victim@example.invalid\nX-Evil: 1";
  const auto mail = ComposeMail(injected_subject);
  ASSERT_TRUE(mail);
  EXPECT_EQ(Headers(*mail).find("\r\nBcc:"), std::string::npos);
  EXPECT_EQ(Headers(*mail).find("\r\nX-Evil:"), std::string::npos);
  // Each CR and LF turns into a space, so the CRLF leaves two spaces and the LF one, all on the
  // Subject line.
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
    // A refused message gives an empty result and a non-empty error text; the " , " case has no
    // usable address at all.
    EXPECT_FALSE(ComposeMail(message, &error)) << to;
    EXPECT_FALSE(error.empty());
  }
}

TEST(ComposeMail, BodiesGetCrLfAndGoAsBase64WhenNotPlainAscii) {
  MailMessage message = Message();
  message.Body = "one\ntwo\rthree\r\nfour";
  // Each LF, lone CR and CRLF turns into one CRLF and a final CRLF is added; ASCII text with short
  // lines goes as 7bit.
  EXPECT_TRUE(ComposeMail(message)->ends_with(
      "Content-Transfer-Encoding: 7bit\r\n\r\none\r\ntwo\r\nthree\r\nfour\r\n"));

  // Bytes above 0x7F in the body switch the encoding to base64.
  message.Body = "Disk C: \xC3\xA9t\xC3\xA9";
  const std::string mail = *ComposeMail(message);
  EXPECT_TRUE(
      mail.ends_with("Content-Transfer-Encoding: base64\r\n\r\n"
                     "RGlzayBDOiDDqXTDqQ0K\r\n"));
  message.Body = std::string(999, 'x');  // longer than an SMTP line may be
  EXPECT_NE(ComposeMail(message)->find("base64"), std::string::npos);
}

// The parts between the boundaries, each with its own headers.
std::vector<std::string> Parts(const std::string& mail, const std::string& boundary) {
  // Each part starts after a separator and the CRLF behind it and runs up to the next separator;
  // text before the first separator is skipped and a separator followed by -- ends the scan.
  std::vector<std::string> parts;
  const std::string separator = "--" + boundary;
  for (std::size_t at = mail.find(separator); at != std::string::npos;) {
    const std::size_t start = at + separator.size();
    if (mail.compare(start, 2, "--") == 0) break;
    at = mail.find(separator, start);
    // The CRLF that precedes the next separator stays at the end of the part.
    parts.push_back(mail.substr(start + 2, at - start - 2));
  }
  return parts;
}

TEST(ComposeMail, AttachmentsGoAsBase64PartsAfterTheBody) {
  MailMessage message = Message();
  message.Body = "See attached file(s).";
  message.Agent = "Agent 1.0";
  // The zip bytes hold a NUL, so the length 6 is given explicitly.
  message.Attachments = {{"except.log.zip", std::string("PK\x03\x04\0\xff", 6)},
                         {"shot.jpg", "abc"}};
  const std::string mail = *ComposeMail(message);
  // Agent appears in the headers as X-Mailer.
  EXPECT_NE(Headers(mail).find("\r\nX-Mailer: Agent 1.0\r\n"), std::string::npos);
  const std::string type = "Content-Type: multipart/mixed; boundary=\"";
  const std::size_t at = Headers(mail).find(type);
  ASSERT_NE(at, std::string::npos);
  const std::size_t start = at + type.size();
  // The boundary is the text between the quotes that follow boundary=.
  const std::string boundary = mail.substr(start, mail.find('"', start) - start);
  // The closing delimiter ends the mail.
  EXPECT_TRUE(mail.ends_with("--" + boundary + "--\r\n"));

  const std::vector<std::string> parts = Parts(mail, boundary);
  // One part for the body and one for each attachment.
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_NE(parts[0].find("text/plain"), std::string::npos);
  EXPECT_NE(parts[0].find("\r\n\r\nSee attached file(s).\r\n"), std::string::npos);
  // The content type follows the file extension: .zip gives application/zip and .jpg gives
  // image/jpeg below.
  EXPECT_EQ(parts[1], "Content-Type: application/zip\r\nContent-Transfer-Encoding: base64\r\n"
                      "Content-Disposition: attachment; filename=\"except.log.zip\"\r\n\r\n"
                      "UEsDBAD/\r\n");
  EXPECT_EQ(parts[2], "Content-Type: image/jpeg\r\nContent-Transfer-Encoding: base64\r\n"
                      "Content-Disposition: attachment; filename=\"shot.jpg\"\r\n\r\nYWJj\r\n");
}

TEST(ComposeMail, NoFileNameOrBodyBreaksOutOfItsPart) {
  struct Case {
    const char* name;
    const char* disposition;
  };
  // A CRLF in a name becomes spaces inside a plain quoted filename, while quotes, a backslash or
  // bytes above 0x7F switch to the percent-encoded filename* form.
  const Case cases[] = {
      {"a\r\nBcc: victim@example.invalid.jpg",
       "filename=\"a  Bcc: victim@example.invalid.jpg\"\r\n"},
      {"say \"hi\".txt", "filename*=UTF-8''say%20%22hi%22.txt\r\n"},
      {"back\\slash", "filename*=UTF-8''back%5Cslash\r\n"},
      {"Fehler_\xC3\xA4.jpg", "filename*=UTF-8''Fehler_%C3%A4.jpg\r\n"},
  };
  for (const Case& c : cases) {
    MailMessage message = Message();
    message.Attachments = {{c.name, "x"}};
    const std::string mail = *ComposeMail(message);
    EXPECT_NE(mail.find(std::string("Content-Disposition: attachment; ") + c.disposition),
              std::string::npos)
        << c.name;
    EXPECT_EQ(mail.find("\r\nBcc:"), std::string::npos) << c.name;
  }
  // A body holding the boundary would end its part early: another boundary is taken.
  MailMessage message = Message();
  // The body holds the default boundary followed by the closing dashes.
  message.Body = "--=_BrambleSweeper_part--\n";
  message.Attachments = {{"a.log", "x"}};
  const std::string mail = *ComposeMail(message);
  // The default boundary gets a _x suffix when the body contains it.
  EXPECT_NE(mail.find("boundary=\"=_BrambleSweeper_part_x\""), std::string::npos);
}

TEST(MailDate, IsTheRfc5322FormWithTheZoneOffset) {
  struct Case {
    const char* zone;
    const char* date;
  };
  // Zones are POSIX TZ strings, one without an offset, one east and one west of UTC.
  const Case cases[] = {
      {"UTC0", "Tue, 14 Nov 2023 22:13:20 +0000"},
      {"<+0530>-5:30", "Wed, 15 Nov 2023 03:43:20 +0530"},
      {"<-03>3", "Tue, 14 Nov 2023 19:13:20 -0300"},
  };
  for (const Case& c : cases) {
    // ScopedVariable sets TZ for one case, and tzset makes the C library read it again.
    testing::ScopedVariable zone("TZ", c.zone);
    ::tzset();
    EXPECT_EQ(MailDate(std::chrono::system_clock::from_time_t(1700000000)), c.date);
  }
  ::tzset();
}

}  // namespace
}  // namespace bramble
