#pragma once
// One SMTP session: reach the server once, then send any number of mails over that connection.
// TLS is taken up (STARTTLS) whenever the server offers it; authentication is LOGIN or PLAIN.
// The password never leaves the session: nothing here writes to the trace, and the error texts
// come from the transfer library's error table and the server's replies only.

#include <functional>
#include <memory>
#include <string>

#include "core/notify/mail_message.h"

namespace bramble {

struct Settings;

struct SmtpServerValues {
  std::string Host;
  int Port = 25;
  bool NeedAuthentication = false;
  std::string Login;
  std::string Password;
  std::string FromAddress;
};

// The server values of the process-wide settings.
SmtpServerValues SmtpServerValuesOf(const Settings& settings);
// Puts `values` into the settings' server values.
void StoreSmtpServerValues(const SmtpServerValues& values, Settings& settings);

// Sets up the transfer library (once; later calls do nothing). A session does it itself; a
// component that must have it ready before it registers exit handlers calls it first.
void InitSmtpLibrary();

class SmtpClient {
 public:
  // Asked while the session waits on the network; true gives up the current step at once.
  using CancelCheck = std::function<bool()>;
  // Bytes of the current mail sent so far, and its size.
  using ProgressReport = std::function<void(long long done, long long total)>;

  explicit SmtpClient(SmtpServerValues server, CancelCheck cancelled = {});
  // Closes the session (QUIT when the server is still there).
  ~SmtpClient();
  SmtpClient(const SmtpClient&) = delete;
  SmtpClient& operator=(const SmtpClient&) = delete;

  // Opens the session the mails then share: connection, greeting, EHLO, STARTTLS when offered
  // and the login. False, with the reason, when the server could not be reached or would not
  // talk; a refused login still counts as connected, it fails each mail instead.
  bool Connect(std::string* error);

  // Sends one mail from the server values' sender to the comma-separated `to`, dated now. A
  // connection lost meanwhile is opened again. False with the error's text.
  bool Send(const std::string& to, const std::string& subject, const std::string& body,
            std::string* error);
  // Sends `message` as it stands, its From being the envelope's sender too.
  bool SendMail(const MailMessage& message, std::string* error);

  // Told while a mail goes out; empty: nobody is told.
  void SetProgress(ProgressReport progress);

 private:
  struct Session;
  std::unique_ptr<Session> session_;
};

}  // namespace bramble
