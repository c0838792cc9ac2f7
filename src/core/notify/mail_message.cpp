/*
 * Builds the SMTP-ready text of a notification mail from a MailMessage. The public functions check
 * the addresses, then ComposeMail writes the top headers through helpers that strip control
 * characters, encode a non-ASCII subject and fold long lines. It then appends either one text part
 * or a multipart/mixed body with base64 attachments. The helpers share no state; each returns a
 * finished piece using CR LF as its only line end, so ComposeMail can join the pieces in order.
 */
#include "core/notify/mail_message.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <ctime>

namespace bramble {
namespace {

constexpr char kCrLf[] = "\r\n";
// RFC 5322: a line holds at most 998 characters; headers are folded well before that.
constexpr std::size_t kMaxLine = 998;
// The width at which the To header folds between addresses and base64 text is cut into lines; 76
// base64 characters carry 57 bytes.
constexpr std::size_t kFoldAt = 76;
// An encoded word stays within 75 characters: "=?UTF-8?B?" + 60 base64 characters + "?=".
constexpr std::size_t kEncodedWordBytes = 45;

// Plain means 7-bit ASCII without NUL; CR and LF pass, so a multi-line body can still be plain.
bool IsPlainText(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte != 0 && byte < 0x80;
  });
}

bool IsControl(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7f;
}

// Standard base64 with '=' padding: each 3-byte group becomes 4 digits, and a final group of n
// bytes (1 or 2) writes n + 1 digits and pads the rest, so "Ma" becomes "TWE=".
std::string Base64(std::string_view bytes) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
    std::uint32_t group = 0;
    for (std::size_t k = 0; k < 3; ++k) {
      group = group << 8 | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
    }
    for (std::size_t k = 0; k < 4; ++k) {
      out += k <= n ? kDigits[group >> (18 - 6 * k) & 0x3f] : '=';
    }
  }
  return out;
}

// Control characters (a line break above all) would end the header early.
std::string OneLine(std::string_view text) {
  std::string line(text);
  std::replace_if(line.begin(), line.end(), IsControl, ' ');
  return line;
}

// Encoded words of at most kEncodedWordBytes bytes each, never splitting a UTF-8 sequence, so
// that every word decodes on its own.
std::string EncodedSubject(std::string_view subject) {
  std::string out;
  while (!subject.empty()) {
    // A word starts with at most 45 bytes; while the byte after the cut is a UTF-8 continuation
    // byte (10xxxxxx), the cut moves back so it lands before a lead byte. The take > 1 guard keeps
    // every word at least one byte long, so the loop always advances.
    std::size_t take = std::min(kEncodedWordBytes, subject.size());
    while (take < subject.size() && take > 1 &&
           (static_cast<unsigned char>(subject[take]) & 0xc0) == 0x80) {
      --take;
    }
    // Words after the first go on continuation lines that start with a space, which folds the
    // header.
    if (!out.empty()) out += std::string(kCrLf) + " ";
    out += "=?UTF-8?B?" + Base64(subject.substr(0, take)) + "?=";
    subject.remove_prefix(take);
  }
  return out;
}

std::string SubjectHeader(std::string_view subject) {
  const std::string line = OneLine(subject);
  // An empty or ASCII subject goes as it stands; anything else becomes encoded words.
  return "Subject: " + (IsPlainText(line) || line.empty() ? line : EncodedSubject(line));
}

// The addresses after "To: ", folded between addresses before a line grows too long.
std::string ToHeader(const std::vector<std::string>& addresses) {
  std::string out = "To:";
  // Counts the characters on the current line, starting at 3 for "To:"; each address adds its
  // leading space.
  std::size_t line_length = out.size();
  for (std::size_t i = 0; i < addresses.size(); ++i) {
    const std::string piece = addresses[i] + (i + 1 < addresses.size() ? "," : "");
    // The first address never folds, so a single address longer than the limit stays on the To
    // line. Example: with 60 characters on the line, a 20-character piece makes 60 + 1 + 20 = 81 >
    // 76, so it starts a new line.
    if (i > 0 && line_length + 1 + piece.size() > kFoldAt) {
      // The new line begins with the space added below, which marks it as a continuation of the
      // header.
      out += kCrLf;
      line_length = 0;
    }
    out += " " + piece;
    line_length += 1 + piece.size();
  }
  return out;
}

// Every line end becomes CR LF, and the body ends with one.
std::string WithCrLf(std::string_view body) {
  std::string out;
  out.reserve(body.size() + body.size() / 16 + 2);
  for (std::size_t i = 0; i < body.size(); ++i) {
    if (body[i] == '\r' || body[i] == '\n') {
      // A CR LF pair is one line end, and a lone CR or lone LF is one each, so "a\n\rb" yields two
      // line ends.
      if (body[i] == '\r' && i + 1 < body.size() && body[i + 1] == '\n') ++i;
      out += kCrLf;
    } else {
      out += body[i];
    }
  }
  // An empty body stays empty rather than becoming a lone CR LF.
  if (!out.empty() && !out.ends_with(kCrLf)) out += kCrLf;
  return out;
}

bool HasLongLine(std::string_view text) {
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find(kCrLf, start);
    if (end == std::string_view::npos) end = text.size();
    // Lengths exclude the CR LF: a line of 998 characters stays 7bit, and one of 999 forces
    // base64.
    if (end - start > kMaxLine) return true;
    start = end + 2;
  }
  return false;
}

std::string Base64Lines(std::string_view bytes) {
  const std::string encoded = Base64(bytes);
  std::string out;
  // Each output line holds 76 characters plus CR LF; 100 bytes make 136 characters, cut into lines
  // of 76 and 60.
  for (std::size_t i = 0; i < encoded.size(); i += kFoldAt) {
    out += encoded.substr(i, kFoldAt) + kCrLf;
  }
  return out;
}

// The body part's own headers and text.
std::string BodyPart(std::string_view body_text) {
  const std::string body = WithCrLf(body_text);
  // The check runs on the converted text, so line lengths are measured as they will be sent.
  const bool plain = IsPlainText(body) && !HasLongLine(body);
  std::string text = "Content-Type: text/plain; charset=UTF-8";
  text += kCrLf;
  text += std::string("Content-Transfer-Encoding: ") + (plain ? "7bit" : "base64") + kCrLf;
  text += kCrLf;
  text += plain ? body : Base64Lines(body);
  return text;
}

std::string ContentTypeOf(std::string_view name) {
  // The extension test ignores case, so "Photo.JPEG" is image/jpeg; an unknown or missing
  // extension gets application/octet-stream.
  std::string lower(name);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (lower.ends_with(".zip")) return "application/zip";
  if (lower.ends_with(".jpg") || lower.ends_with(".jpeg")) return "image/jpeg";
  if (lower.ends_with(".bmp")) return "image/bmp";
  if (lower.ends_with(".log") || lower.ends_with(".txt")) return "text/plain";
  return "application/octet-stream";
}

// The file name parameter: a quoted ASCII name as it stands, anything else percent-encoded
// (RFC 2231), so that no byte of the name is read as syntax.
std::string FileNameParameter(std::string_view name) {
  const std::string line = OneLine(name);
  // A quote or backslash would end or escape the quoted string, so a name with either is
  // percent-encoded even when it is ASCII.
  const bool quotable = IsPlainText(line) && line.find_first_of("\"\\") == std::string::npos;
  if (quotable) return "filename=\"" + line + "\"";
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out = "filename*=UTF-8''";
  for (const char c : line) {
    const auto byte = static_cast<unsigned char>(c);
    // Letters, digits and these marks stay as they are; every other byte, space included, becomes
    // %XX, so the name a "b".txt gives filename*=UTF-8''a%20%22b%22.txt.
    if (std::isalnum(byte) || std::string_view("!#$&+-.^_`|~").find(c) != std::string_view::npos) {
      out += c;
    } else {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 0xf];
    }
  }
  return out;
}

std::string AttachmentPart(const MailAttachment& attachment) {
  std::string text = "Content-Type: " + ContentTypeOf(attachment.FileName) + kCrLf;
  text += std::string("Content-Transfer-Encoding: base64") + kCrLf;
  text += "Content-Disposition: attachment; " + FileNameParameter(attachment.FileName) + kCrLf;
  text += kCrLf;
  text += Base64Lines(attachment.Content);
  return text;
}

// A boundary that the body does not hold; the attachments are base64, which has no "_" or "=".
std::string BoundaryFor(std::string_view body) {
  // Each clash appends "_x", so the loop ends at the latest once the boundary is longer than the
  // body.
  std::string boundary = "=_BrambleSweeper_part";
  while (body.find(boundary) != std::string_view::npos) boundary += "_x";
  return boundary;
}

}  // namespace

std::vector<std::string> SplitAddresses(std::string_view addresses) {
  std::vector<std::string> pieces;
  // The <= makes the text after the last comma a piece too; empty and blank pieces yield nothing,
  // so " a , ,b," gives "a" and "b", and an empty string gives no pieces.
  for (std::size_t start = 0; start <= addresses.size();) {
    std::size_t end = addresses.find(',', start);
    if (end == std::string_view::npos) end = addresses.size();
    std::string_view piece = addresses.substr(start, end - start);
    const std::size_t first = piece.find_first_not_of(" \t");
    if (first != std::string_view::npos) {
      piece = piece.substr(first, piece.find_last_not_of(" \t") - first + 1);
      pieces.emplace_back(piece);
    }
    start = end + 1;
  }
  return pieces;
}

bool IsSafeAddress(std::string_view address) {
  return std::none_of(address.begin(), address.end(), IsControl);
}

std::string MailDate(SystemTime moment) {
  // Fixed English names, rather than strftime, keep the date independent of the locale.
  static constexpr std::array<const char*, 7> kDays = {"Sun", "Mon", "Tue", "Wed",
                                                       "Thu", "Fri", "Sat"};
  static constexpr std::array<const char*, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // localtime_r and tm_gmtoff are POSIX and BSD/glibc interfaces; tm_gmtoff is the offset in
  // seconds east of UTC.
  const std::time_t seconds = std::chrono::system_clock::to_time_t(moment);
  std::tm local{};
  ::localtime_r(&seconds, &local);
  const long offset_minutes = local.tm_gmtoff / 60;
  // Example: an offset of -330 minutes gives zone 330 and prints "-0530".
  const long zone = std::labs(offset_minutes);
  char text[48];
  std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d %c%02ld%02ld",
                kDays[static_cast<std::size_t>(local.tm_wday)], local.tm_mday,
                kMonths[static_cast<std::size_t>(local.tm_mon)], local.tm_year + 1900,
                local.tm_hour, local.tm_min, local.tm_sec, offset_minutes < 0 ? '-' : '+',
                zone / 60, zone % 60);
  return text;
}

std::optional<std::string> ComposeMail(const MailMessage& message, std::string* error) {
  const std::vector<std::string> recipients = SplitAddresses(message.To);
  std::string reason;
  // The sender is checked but not split, so From goes out as one string.
  if (!IsSafeAddress(message.From)) {
    reason = "the sender address holds a control character";
  } else if (!std::all_of(recipients.begin(), recipients.end(),
                          [](const std::string& a) { return IsSafeAddress(a); })) {
    reason = "a recipient address holds a control character";
  } else if (recipients.empty()) {
    // A To that holds only commas and blanks ends here.
    reason = "no recipient address";
  }
  if (!reason.empty()) {
    if (error) *error = reason;
    return std::nullopt;
  }
  std::string text;
  // The header order is fixed; each header is one line except To and Subject, which fold
  // themselves.
  for (const std::string& header :
       {"Date: " + MailDate(message.Date), "From: " + message.From, ToHeader(recipients),
        SubjectHeader(message.Subject), "X-Mailer: " + OneLine(message.Agent),
        std::string("MIME-Version: 1.0")}) {
    text += header + kCrLf;
  }
  // Without attachments, the body part's Content-Type and transfer-encoding lines join the top
  // headers, and its blank line separates the headers from the body.
  if (message.Attachments.empty()) return text + BodyPart(message.Body);
  const std::string boundary = BoundaryFor(message.Body);
  // The second CR LF is the blank line that ends the top headers; no preamble comes before the
  // first delimiter.
  text += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"" + kCrLf + kCrLf;
  // Each part already ends with CR LF, so the next delimiter starts on its own line.
  text += "--" + boundary + kCrLf + BodyPart(message.Body);
  for (const MailAttachment& attachment : message.Attachments) {
    text += "--" + boundary + kCrLf + AttachmentPart(attachment);
  }
  // The trailing "--" marks the closing delimiter that ends the multipart body.
  text += "--" + boundary + "--" + kCrLf;
  return text;
}

}  // namespace bramble
