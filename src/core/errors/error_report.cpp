/*
 * Sends the error report over SMTP on the calling thread. SendErrorReport runs a temporary
 * ReportSender, whose Run connects once, mails the packed log, mails the screenshots in batches,
 * and marks the log as sent only after all of them went out. A failing step stops the run at once
 * and reports one text to both OnMessage and OnError. The sender keeps references to the account,
 * job and events, so they must live until Run returns.
 */
#include "core/errors/error_report.h"

#include <unistd.h>

#include "core/errors/error_log.h"
#include "core/errors/error_log_archive.h"
#include "core/errors/error_screenshots.h"
#include "core/settings/settings.h"
#include "platform/fs/atomic_file.h"

namespace bramble {
namespace {

constexpr std::string_view kConnectFailedText =
    "Connection error. Could not send Report by email - please try again later.";
constexpr std::string_view kNotSentText = "Message has not been sent.";
constexpr std::string_view kAttachFailedText = "Could not attach report file to email:";

std::string BareName(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

class ReportSender {
 public:
  // The progress callback is passed on to the client only when one is set.
  ReportSender(const TErrorReportAccount& account, const TErrorReportJob& job,
               const TErrorReportEvents& events)
      : account_(account), job_(job), events_(events), client_(account.Server) {
    if (events_.OnSendingEmail) client_.SetProgress(events_.OnSendingEmail);
  }

  bool Run() {
    Status("Attempting connect");
    std::string error;
    // One connection carries every mail of the run.
    if (!client_.Connect(&error)) {
      Status(std::string(kConnectFailedText));
      Error("Error: " + error + "\n" + std::string(kConnectFailedText));
      return false;
    }
    Status("Successful connect ... sending message");
    if (!SendLog()) return false;
    if (job_.AttachScreenshots && !SendScreenshots()) return false;
    // Only now: a report cut short must go again in full.
    MarkErrorLogSent(LogPath());
    return true;
  }

 private:
  std::string LogPath() const { return job_.LogFolder + std::string(kErrorLogName); }

  void Status(const std::string& text) const {
    if (events_.OnMessage) events_.OnMessage(text);
  }
  void Error(const std::string& text) const {
    if (events_.OnError) events_.OnError(text);
  }

  // The date is read from the clock for each mail, so later mails carry later times.
  MailMessage Message(const std::string& subject, const std::string& body) const {
    MailMessage message;
    message.From = account_.Server.FromAddress;
    message.To = account_.Recipients;
    message.Subject = subject;
    message.Body = body;
    message.Date = GetClock().Now();
    message.Agent = kErrorReportMailAgent;
    return message;
  }

  bool Send(const MailMessage& message) {
    std::string error;
    if (client_.SendMail(message, &error)) return true;
    Status(std::string(kNotSentText) + " Error: " + error);
    Error(std::string(kNotSentText) + "\nError: " + error);
    return false;
  }

  // Returns false so that a caller can end with return AttachFailed(path).
  bool AttachFailed(const std::string& path) const {
    const std::string text = std::string(kAttachFailedText) + "\n" + path;
    Status(text);
    Error(text);
    return false;
  }

  bool SendLog() {
    MailMessage message = Message(job_.Subject, "See attached file(s).");
    std::string archive;
    // PackErrorLog sets archive to the log path plus ".zip" even when it fails, so packed alone
    // decides which file is read.
    const bool packed = PackErrorLog(LogPath(), archive);
    // Without an archive the log itself goes.
    const std::string attached = packed ? archive : LogPath();
    std::string content;
    const bool read = ReadWholeFile(attached, content);
    // The archive is deleted once its bytes are in memory, whether or not the read worked, so no
    // zip stays in the log folder.
    if (packed) ::unlink(archive.c_str());
    // The error names the log even when the archive was the file that could not be read.
    if (!read) return AttachFailed(LogPath());
    message.Attachments.push_back({BareName(attached), std::move(content)});
    Status("Trying to send Bug Report by e-mail");
    return Send(message);
  }

  bool SendScreenshots() {
    const std::vector<TScreenshotFile> files = ListScreenshots(job_.LogFolder, job_.ProgramName);
    std::vector<std::string> sent;
    int number = 0;
    // Each batch starts one past the last position of the batch before, and an empty batch ends
    // the loop. Example: sizes 300000, 0, 300000, 100000 give positions {0, 2} in mail #0 and {3}
    // in mail #1.
    for (std::vector<std::size_t> batch = NextScreenshotBatch(files, 0); !batch.empty();
         batch = NextScreenshotBatch(files, batch.back() + 1), ++number) {
      const std::string suffix = " #" + std::to_string(number);
      MailMessage message =
          Message(job_.Subject + " - Screenshots" + suffix, "See attached Screenshot(s).");
      for (const std::size_t i : batch) {
        const std::string path = job_.LogFolder + files[i].Name;
        std::string content;
        if (!ReadWholeFile(path, content)) return AttachFailed(path);
        message.Attachments.push_back({files[i].Name, std::move(content)});
        // Paths are only collected here; deletion waits until every mail went out, so a failed
        // mail leaves all screenshots in place, even those already sent.
        sent.push_back(path);
      }
      Status("Trying to send Screenshots by e-mail" + suffix);
      if (!Send(message)) return false;
      Status(std::string(kReportSentText));
    }
    if (job_.DeleteScreenshotsAfterSending) {
      for (const std::string& path : sent) ::unlink(path.c_str());
    }
    return true;
  }

  const TErrorReportAccount& account_;
  const TErrorReportJob& job_;
  const TErrorReportEvents& events_;
  SmtpClient client_;
};

}  // namespace

TErrorReportAccount ErrorReportAccountOf(const Settings& settings) {
  TErrorReportAccount account;
  account.Server.Host = settings.ErrorReportSmtpHost;
  account.Server.Port = settings.ErrorReportSmtpPort;
  account.Server.NeedAuthentication = settings.ErrorReportSmtpNeedAuthentication;
  account.Server.Login = settings.ErrorReportSmtpUser;
  account.Server.Password = settings.ErrorReportSmtpPassword;
  account.Server.FromAddress = settings.ErrorReportFrom;
  account.Recipients = settings.ErrorReportRecipients;
  return account;
}

bool SendErrorReport(const TErrorReportAccount& account, const TErrorReportJob& job,
                     const TErrorReportEvents& events) {
  return ReportSender(account, job, events).Run();
}

}  // namespace bramble
