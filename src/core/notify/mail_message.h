#pragma once
// The text of a notification mail as it goes over SMTP: the headers, then the body, with CR LF
// line ends. Nothing from the user's texts can add a header or an SMTP command.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/time/clock.h"

namespace bramble {

inline constexpr char kMailAgent[] = "BrambleSweeper Mail Agent";

// A file sent along with a mail: its name as the reader sees it, and its bytes.
struct MailAttachment {
  std::string FileName;
  std::string Content;
};

struct MailMessage {
  std::string From;
  std::string To;  // addresses separated by commas, as a contact holds them
  std::string Subject;
  std::string Body;
  SystemTime Date;
  std::vector<MailAttachment> Attachments;
  std::string Agent{kMailAgent};  // the X-Mailer header
};

// The pieces of `addresses` between commas with the spaces and tabs around them removed; empty
// pieces are left out.
std::vector<std::string> SplitAddresses(std::string_view addresses);

// False for an address holding a control character: a line break in it would start a new header
// or SMTP command.
bool IsSafeAddress(std::string_view address);

// The message text: Date, From, To, Subject, X-Mailer and the MIME headers, a blank line and the
// body. The subject loses its control characters and is encoded (RFC 2047) when it is not plain
// ASCII; the body gets CR LF line ends and goes as base64 when it is not plain ASCII or has a line
// too long for SMTP. Nothing, with the reason, when the sender or a recipient is not a safe
// address. With attachments the mail is multipart/mixed: the body first, then each file in
// base64 under its name, which loses its control characters and is encoded (RFC 2231) when it is
// not plain ASCII, so that no name can add a header or end the part.
std::optional<std::string> ComposeMail(const MailMessage& message, std::string* error = nullptr);

// "Thu, 13 Feb 2025 14:03:09 +0100": the moment in the process's time zone, in English whatever
// the locale says.
std::string MailDate(SystemTime moment);

}  // namespace bramble
