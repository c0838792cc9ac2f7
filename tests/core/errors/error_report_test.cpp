/*
 * Sends error reports through SendErrorReport to a local SMTP sink and checks what arrives. The
 * first mail carries the exception log, zipped when packing works, and the screenshots follow in
 * numbered mails. The fixture writes one log line into a temp folder and records messages, errors
 * and progress through the TErrorReportEvents callbacks. StartSink then points the account at the
 * sink. Base64Decode, Attachments and ZipEntries take the received raw mail apart so names and
 * contents can be compared.
 */
#include "core/errors/error_report.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <filesystem>
#include <mutex>

#include "core/errors/error_log.h"
#include "core/notify/mail_message.h"
#include "core/settings/settings.h"
#include "support/smtp_sink.h"
#include "support/temp_dir.h"

namespace bramble {
namespace {

using testing::SmtpSink;
using testing::SmtpSinkOptions;
using testing::TempDir;

constexpr char kRecipient[] = "support@example.invalid";
constexpr char kSubject[] = "Bramble Sweeper Error Reporting (v1)";

// Each digit adds six bits to group, and a byte is emitted whenever eight or more are held. High
// bits that shift out of the unsigned group are never read again. Characters outside the alphabet,
// such as CRLF and '=', are skipped, so padding needs no special case.
std::string Base64Decode(std::string_view text) {
  static constexpr std::string_view kDigits =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  std::uint32_t group = 0;
  int bits = 0;
  for (const char c : text) {
    const std::size_t value = kDigits.find(c);
    if (value == std::string_view::npos) continue;  // line ends and padding
    group = group << 6 | static_cast<std::uint32_t>(value);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>(group >> bits & 0xff);
    }
  }
  return out;
}

struct Attachment {
  std::string name;
  std::string content;
};

// The attached files of a received mail, decoded.
std::vector<Attachment> Attachments(const std::string& raw) {
  std::vector<Attachment> found;
  const std::string marker = "Content-Disposition: attachment; filename=\"";
  // Each search resumes one past the last header found, so every attachment header is taken once.
  // The body runs from the first blank line after the header up to the next "--", where the MIME
  // boundary begins.
  for (std::size_t at = raw.find(marker); at != std::string::npos; at = raw.find(marker, at + 1)) {
    const std::size_t name_start = at + marker.size();
    Attachment attachment;
    attachment.name = raw.substr(name_start, raw.find('"', name_start) - name_start);
    const std::size_t content_start = raw.find("\r\n\r\n", at) + 4;
    attachment.content =
        Base64Decode(raw.substr(content_start, raw.find("--", content_start) - content_start));
    found.push_back(attachment);
  }
  return found;
}

// The names of the entries of a ZIP archive held in memory.
std::vector<std::string> ZipEntries(const std::string& bytes, const TempDir& dir) {
  // libzip opens a path here, so the bytes are first written to received.zip; an archive that will
  // not open gives an empty list.
  const std::string path = dir.WriteFile("received.zip", bytes);
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
  if (!archive) return {};
  std::vector<std::string> names;
  for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
    names.emplace_back(zip_get_name(archive, static_cast<zip_uint64_t>(i), 0));
  }
  zip_close(archive);
  return names;
}

class ErrorReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    job_.LogFolder = dir_.path() + "/";
    job_.ProgramName = "brambleui";
    job_.Subject = kSubject;
    dir_.WriteFile("except.log", "-\tstd::runtime_error\t01/02/13\t10:00:00\tForm1\tboom\n");
    events_.OnMessage = [this](const std::string& text) {
      std::lock_guard lock(mutex_);
      messages_.push_back(text);
    };
    events_.OnError = [this](const std::string& text) { errors_.push_back(text); };
    events_.OnSendingEmail = [this](long long work, long long total) {
      // Only reports with some work done that stays within the total are counted.
      if (work > 0 && work <= total) ++progress_reports_;
    };
  }

  bool StartSink(SmtpSinkOptions options = {}) {
    sink_ = std::make_unique<SmtpSink>(std::move(options));
    if (!sink_->running()) return false;
    // The account is filled only after the sink is running, since the port is read from it.
    account_.Server.Host = "127.0.0.1";
    account_.Server.Port = sink_->port();
    account_.Server.NeedAuthentication = false;
    account_.Server.FromAddress = "bramble@example.invalid";
    account_.Recipients = kRecipient;
    return true;
  }

  void WriteScreenshots(int count, std::size_t size) {
    for (int i = 0; i < count; ++i) {
      // Only the digit before the time differs, so file i sorts i-th and holds size bytes of 'a' +
      // i; file 0 is all 'a'.
      dir_.WriteFile("brambleui_error_Form1_0102201" + std::to_string(i) + "_100000.jpg",
                     std::string(size, static_cast<char>('a' + i)));
    }
  }

  std::string Log() const { return dir_.ReadFile("except.log"); }

  TempDir dir_;
  std::unique_ptr<SmtpSink> sink_;
  TErrorReportAccount account_;
  TErrorReportJob job_;
  TErrorReportEvents events_;
  std::mutex mutex_;
  std::vector<std::string> messages_;
  std::vector<std::string> errors_;
  int progress_reports_ = 0;
};

TEST_F(ErrorReportTest, SevenScreenshotsGoInTwoMailsAndTheLogEndsMarked) {
  if (!StartSink()) GTEST_SKIP() << sink_->reason();
  // Five files of 100 KB total 512000 bytes, under 524288, and the sixth passes that limit. The
  // screenshots therefore take two mails, six files and one file, after the log mail.
  WriteScreenshots(7, 100 * 1024);

  ASSERT_TRUE(SendErrorReport(account_, job_, events_)) << (errors_.empty() ? "" : errors_[0]);
  EXPECT_TRUE(errors_.empty());
  // Three mails arrive: the log, then screenshots #0 and #1.
  ASSERT_TRUE(sink_->WaitForMessages(3));
  const std::vector<testing::ReceivedMail> mails = sink_->Messages();
  ASSERT_EQ(mails.size(), 3u);

  EXPECT_EQ(mails[0].subject, kSubject);
  EXPECT_EQ(mails[0].recipients, std::vector<std::string>{kRecipient});
  EXPECT_EQ(mails[0].body,
            "See attached file(s).");  // the line end before a boundary is the boundary's
  EXPECT_NE(mails[0].raw.find("X-Mailer: Thunderbird 1.5.0.10 (Windows/20070221)"),
            std::string::npos);
  const std::vector<Attachment> log = Attachments(mails[0].raw);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].name, "except.log.zip");
  EXPECT_EQ(ZipEntries(log[0].content, dir_), std::vector<std::string>{"except.log"});
  // The zip made for sending is gone afterwards.
  EXPECT_FALSE(std::filesystem::exists(dir_ / "except.log.zip"));

  EXPECT_EQ(mails[1].subject, std::string(kSubject) + " - Screenshots #0");
  EXPECT_EQ(mails[1].body, "See attached Screenshot(s).");
  const std::vector<Attachment> first = Attachments(mails[1].raw);
  ASSERT_EQ(first.size(), 6u);
  EXPECT_EQ(first[0].name, "brambleui_error_Form1_01022010_100000.jpg");
  EXPECT_EQ(first[0].content, std::string(100 * 1024, 'a'));
  EXPECT_EQ(mails[2].subject, std::string(kSubject) + " - Screenshots #1");
  const std::vector<Attachment> second = Attachments(mails[2].raw);
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(second[0].name, "brambleui_error_Form1_01022016_100000.jpg");

  // Once all mails are sent, the log's mark turns from '-' to '+', and with the job's default
  // settings the screenshots are deleted.
  EXPECT_TRUE(Log().starts_with("+\tstd::runtime_error"));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "brambleui_error_Form1_01022010_100000.jpg"));
  EXPECT_EQ(messages_, (std::vector<std::string>{
                           "Attempting connect", "Successful connect ... sending message",
                           "Trying to send Bug Report by e-mail",
                           "Trying to send Screenshots by e-mail #0", "Message was sent.",
                           "Trying to send Screenshots by e-mail #1", "Message was sent."}));
  EXPECT_GT(progress_reports_, 0);
}

TEST_F(ErrorReportTest, ScreenshotsStayWhenNotAttachedOrNotToBeDeleted) {
  if (!StartSink()) GTEST_SKIP() << sink_->reason();
  WriteScreenshots(2, 10);
  // Two 10-byte files fit one mail, so the log and the screenshots make two mails; with deletion
  // off, the files stay.
  job_.DeleteScreenshotsAfterSending = false;
  ASSERT_TRUE(SendErrorReport(account_, job_, events_));
  ASSERT_TRUE(sink_->WaitForMessages(2));
  EXPECT_TRUE(std::filesystem::exists(dir_ / "brambleui_error_Form1_01022010_100000.jpg"));

  // With AttachScreenshots off only the log mail goes, taking the count from 2 to 3, and the files
  // are kept even though deletion is on.
  job_.AttachScreenshots = false;
  job_.DeleteScreenshotsAfterSending = true;
  ASSERT_TRUE(SendErrorReport(account_, job_, events_));
  ASSERT_TRUE(sink_->WaitForMessages(3));
  EXPECT_EQ(sink_->MessageCount(), 3u);
  EXPECT_TRUE(std::filesystem::exists(dir_ / "brambleui_error_Form1_01022010_100000.jpg"));
}

TEST_F(ErrorReportTest, WhenPackingFailsTheLogItselfGoes) {
  if (!StartSink()) GTEST_SKIP() << sink_->reason();
  // A folder in the archive's place cannot be replaced by an archive.
  std::filesystem::create_directory(dir_ / "except.log.zip");
  ASSERT_TRUE(SendErrorReport(account_, job_, events_));
  ASSERT_TRUE(sink_->WaitForMessages(1));
  const std::vector<Attachment> log = Attachments(sink_->Message(1).raw);
  ASSERT_EQ(log.size(), 1u);
  // When packing fails, the plain log is attached unchanged and the report still succeeds.
  EXPECT_EQ(log[0].name, "except.log");
  EXPECT_EQ(log[0].content, "-\tstd::runtime_error\t01/02/13\t10:00:00\tForm1\tboom\n");
}

TEST_F(ErrorReportTest, AMailFailureLeavesTheLogUnmarkedAndTheScreenshotsKept) {
  struct Case {
    const char* what;
    std::string fail_on;  // text of the mail the server refuses; empty: no server at all
    std::string error_start;
  };
  const std::vector<Case> cases = {
      {"no server", "", "Error: "},
      {"the second screenshot mail refused", "Screenshots #1",
       "Message has not been sent.\nError: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string before = "-\tstd::runtime_error\t01/02/13\t10:00:00\tForm1\tboom\n";
    dir_.WriteFile("except.log", before);
    WriteScreenshots(7, 100 * 1024);
    errors_.clear();
    if (c.fail_on.empty()) {
      account_.Server.Host = "127.0.0.1";
      account_.Server.Port = 1;  // nothing listens there
      account_.Recipients = kRecipient;
    } else {
      SmtpSinkOptions options;
      // The sink refuses only the mail whose text contains "Screenshots #1", after the log mail
      // and screenshot mail #0 have gone out.
      options.fail_once = c.fail_on;
      if (!StartSink(options)) GTEST_SKIP() << sink_->reason();
    }
    // Either failure makes the whole report fail with a single error. The log stays unmarked, the
    // first screenshot is kept though its mail went out, and no zip is left behind.
    EXPECT_FALSE(SendErrorReport(account_, job_, events_));
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_TRUE(errors_[0].starts_with(c.error_start)) << errors_[0];
    EXPECT_EQ(Log(), before);
    EXPECT_TRUE(std::filesystem::exists(dir_ / "brambleui_error_Form1_01022010_100000.jpg"));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "except.log.zip"));
  }
}

TEST(ErrorReportAccount, ComesFromTheReportValuesOfTheSettings) {
  Settings settings;
  settings.SMTPServer = "mail.example.invalid";
  settings.ErrorReportSmtpHost = "support.example.invalid";
  settings.ErrorReportSmtpPort = 587;
  settings.ErrorReportSmtpUser = "reporter";
  settings.ErrorReportSmtpPassword = "secret";
  settings.ErrorReportRecipients = "a@example.invalid,b@example.invalid";
  settings.ErrorReportFrom = "from@example.invalid";
  // Only the ErrorReport values feed the account, not SMTPServer, and with a user and password
  // set, authentication is on.
  const TErrorReportAccount account = ErrorReportAccountOf(settings);
  EXPECT_EQ(account.Server.Host, "support.example.invalid");
  EXPECT_EQ(account.Server.Port, 587);
  EXPECT_TRUE(account.Server.NeedAuthentication);
  EXPECT_EQ(account.Server.Login, "reporter");
  EXPECT_EQ(account.Server.Password, "secret");
  EXPECT_EQ(account.Server.FromAddress, "from@example.invalid");
  EXPECT_EQ(account.Recipients, "a@example.invalid,b@example.invalid");
  // Nothing is sent anywhere until someone sets the account.
  EXPECT_TRUE(ErrorReportAccountOf(Settings{}).Server.Host.empty());
  EXPECT_TRUE(ErrorReportAccountOf(Settings{}).Recipients.empty());
}

}  // namespace
}  // namespace bramble
