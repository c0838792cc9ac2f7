#pragma once
// The error report mail: the error log (packed) in one mail, the screenshots in further ones,
// to the support account of the settings. The log is marked as sent only when all went out.

#include <functional>
#include <string>
#include <string_view>

#include "core/notify/smtp_client.h"

namespace bramble {

struct Settings;

inline constexpr std::string_view kErrorReportMailAgent = "Thunderbird 1.5.0.10 (Windows/20070221)";
inline constexpr std::string_view kReportSentText = "Message was sent.";
inline constexpr std::string_view kReportThanksText = "Thanks for cooperation!";

struct TErrorReportAccount {
  SmtpServerValues Server;  // FromAddress is the report's sender
  std::string Recipients;   // comma-separated
};

// The support account of the settings (the ErrorReport... values).
TErrorReportAccount ErrorReportAccountOf(const Settings& settings);

struct TErrorReportJob {
  std::string LogFolder;    // ends with "/"
  std::string ProgramName;  // the screenshots are ProgramName + "_error_*"
  std::string Subject;
  bool AttachScreenshots = true;
  bool DeleteScreenshotsAfterSending = true;
};

struct TErrorReportEvents {
  std::function<void(const std::string&)> OnMessage;  // status texts, in the order of the steps
  std::function<void(long long work, long long total)> OnSendingEmail;  // bytes of this mail
  std::function<void(const std::string&)> OnError;                      // what the error box shows
};

// Sends the report on the calling thread (it waits on the network). True when every mail went
// out; the log is then marked as sent, and the screenshots deleted when the job says so.
bool SendErrorReport(const TErrorReportAccount& account, const TErrorReportJob& job,
                     const TErrorReportEvents& events);

}  // namespace bramble
