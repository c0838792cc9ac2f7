/*
 * Wraps libcurl's easy interface as one reusable SMTP session, plus two helpers that copy the
 * server values to and from the settings. The constructor checks the server values and configures
 * a single easy handle. Connect performs a NOOP on that handle to open the connection, and
 * SendMail composes a mail and performs an upload over the same handle. The heap-held Session is
 * the state shared by the public methods and by the libcurl callbacks, which get it through the
 * `this` pointer set as their data. A problem found at setup is kept in setup_problem, so Connect
 * and SendMail both return it before touching the handle.
 */
#include "core/notify/smtp_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstring>
#include <mutex>

#include "core/settings/settings.h"

namespace bramble {
namespace {

// A dead server must not hold a pass for long; a slow one still gets a fair chance.
constexpr long kConnectTimeoutSeconds = 15;
// The reply timeout bounds each wait for one server answer, while the step timeout bounds a whole
// perform, so even a slow upload with steady replies stops after 300 seconds.
constexpr long kReplyTimeoutSeconds = 60;
constexpr long kStepTimeoutSeconds = 300;
// Closing waits for the server's answer to QUIT only briefly.
constexpr long kQuitTimeoutSeconds = 5;
// Logins go as LOGIN or PLAIN, whichever the server offers.
constexpr char kAuthMechanisms[] = "AUTH=LOGIN;AUTH=PLAIN";

// Reports every byte as taken; libcurl treats a shorter return as a write error and fails the
// transfer.
std::size_t DiscardReply(char*, std::size_t size, std::size_t count, void*) {
  return size * count;
}

// An IPv6 address goes into the URL in brackets.
std::string UrlHost(const std::string& host) {
  // Example: "::1" has a colon and no bracket, so it becomes "[::1]"; "localhost" and "[::1]" pass
  // unchanged.
  if (host.find(':') != std::string::npos && !host.starts_with('[')) return "[" + host + "]";
  return host;
}

}  // namespace

// call_once lets sessions built on several threads share one global init; a caller arriving during
// it waits until it is done.
void InitSmtpLibrary() {
  static std::once_flag once;
  // Never cleaned up: a session may still be closing while the process exits.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The brace list follows the member order of SmtpServerValues: Host, Port, NeedAuthentication,
// Login, Password, FromAddress.
SmtpServerValues SmtpServerValuesOf(const Settings& settings) {
  return {settings.SMTPServer, settings.SMTPPort,     settings.SMTPNeedAuthentication,
          settings.SMTPLogin,  settings.SMTPPassword, settings.SMTPFromAddress};
}

void StoreSmtpServerValues(const SmtpServerValues& values, Settings& settings) {
  settings.SMTPServer = values.Host;
  settings.SMTPPort = values.Port;
  settings.SMTPNeedAuthentication = values.NeedAuthentication;
  settings.SMTPLogin = values.Login;
  settings.SMTPPassword = values.Password;
  settings.SMTPFromAddress = values.FromAddress;
}

// Held behind a unique_ptr so its address never changes, since the handle keeps pointers to this
// object and to error_buffer for the whole session.
struct SmtpClient::Session {
  SmtpServerValues server;
  CancelCheck cancelled;
  ProgressReport progress;
  CURL* handle = nullptr;
  CURLU* url = nullptr;
  std::string setup_problem;  // why no session could be set up; empty when it was
  char error_buffer[CURL_ERROR_SIZE] = {};
  std::string upload;  // the mail being sent and how much of it went
  std::size_t uploaded = 0;

  // Only the upload figures are passed on, and only while a mail is loaded, so Connect's NOOP
  // reports nothing. A nonzero return aborts the perform with CURLE_ABORTED_BY_CALLBACK.
  static int Progress(void* self, curl_off_t, curl_off_t, curl_off_t total, curl_off_t done) {
    const auto* session = static_cast<Session*>(self);
    if (session->progress && !session->upload.empty()) {
      session->progress(static_cast<long long>(done), static_cast<long long>(total));
    }
    return session->cancelled && session->cancelled() ? 1 : 0;
  }

  // Hands out what is left of the mail, one buffer at a time; a 0 return ends the body. Example: a
  // 10000-byte mail with a 4096-byte buffer gives 4096, 4096, 1808, then 0.
  static std::size_t ReadUpload(char* buffer, std::size_t size, std::size_t count, void* self) {
    auto* session = static_cast<Session*>(self);
    const std::size_t n = std::min(size * count, session->upload.size() - session->uploaded);
    std::memcpy(buffer, session->upload.data() + session->uploaded, n);
    session->uploaded += n;
    return n;
  }

  // The values are checked before anything is allocated. A failure after allocation leaves handle
  // or url set, and the destructor frees them.
  bool SetUp() {
    if (server.Host.empty()) {
      setup_problem = "no SMTP server given";
      return false;
    }
    if (server.Port < 1 || server.Port > 65535) {
      setup_problem = "SMTP port " + std::to_string(server.Port) + " is out of range";
      return false;
    }
    InitSmtpLibrary();
    handle = curl_easy_init();
    url = curl_url();
    if (!handle || !url) {
      setup_problem = "out of memory";
      return false;
    }
    // Host and port go in as parts of their own, so that no character of them can change what
    // else the URL says.
    if (curl_url_set(url, CURLUPART_SCHEME, "smtp", 0) != CURLUE_OK ||
        curl_url_set(url, CURLUPART_HOST, UrlHost(server.Host).c_str(), 0) != CURLUE_OK ||
        curl_url_set(url, CURLUPART_PORT, std::to_string(server.Port).c_str(), 0) != CURLUE_OK) {
      setup_problem = "\"" + server.Host + "\" is no valid server name";
      return false;
    }
    // The handle now reads the URL object, which must outlive it; the destructor frees the handle
    // first.
    curl_easy_setopt(handle, CURLOPT_CURLU, url);
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "smtp");
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    // CURLUSESSL_TRY upgrades with STARTTLS when offered and otherwise goes on unencrypted rather
    // than failing.
    curl_easy_setopt(handle, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    curl_easy_setopt(handle, CURLOPT_SERVER_RESPONSE_TIMEOUT, kReplyTimeoutSeconds);
    curl_easy_setopt(handle, CURLOPT_TIMEOUT, kStepTimeoutSeconds);
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, error_buffer);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, DiscardReply);
    curl_easy_setopt(handle, CURLOPT_READFUNCTION, ReadUpload);
    curl_easy_setopt(handle, CURLOPT_READDATA, this);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, Progress);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, this);
    // Without this, libcurl never calls the transfer-info callback, and cancel checks and progress
    // would stop.
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    // Without authentication no credentials are set, so no login is attempted.
    if (server.NeedAuthentication) {
      curl_easy_setopt(handle, CURLOPT_USERNAME, server.Login.c_str());
      curl_easy_setopt(handle, CURLOPT_PASSWORD, server.Password.c_str());
      curl_easy_setopt(handle, CURLOPT_LOGIN_OPTIONS, kAuthMechanisms);
    }
    return true;
  }

  CURLcode Perform() {
    // Cleared so that ErrorText cannot show a message left over from an earlier perform.
    error_buffer[0] = '\0';
    return curl_easy_perform(handle);
  }

  std::string ErrorText(CURLcode code) const {
    // Cancellation gets its own word instead of the library's text for an aborted callback.
    if (code == CURLE_ABORTED_BY_CALLBACK) return "cancelled";
    return error_buffer[0] ? std::string(error_buffer) : std::string(curl_easy_strerror(code));
  }

  ~Session() {
    if (handle) {
      // Cleanup may wait for the server's answer to QUIT; the short timeout keeps that wait at 5
      // seconds instead of 60.
      curl_easy_setopt(handle, CURLOPT_SERVER_RESPONSE_TIMEOUT, kQuitTimeoutSeconds);
      curl_easy_cleanup(handle);
    }
    if (url) curl_url_cleanup(url);
  }
};

// SetUp's result is not checked here; its outcome stays in setup_problem for Connect and SendMail.
SmtpClient::SmtpClient(SmtpServerValues server, CancelCheck cancelled)
    : session_(std::make_unique<Session>()) {
  session_->server = std::move(server);
  session_->cancelled = std::move(cancelled);
  session_->SetUp();
}

SmtpClient::~SmtpClient() = default;

bool SmtpClient::Connect(std::string* error) {
  Session& s = *session_;
  if (!s.setup_problem.empty()) {
    if (error) *error = s.setup_problem;
    return false;
  }
  // A NOOP runs the whole session start and leaves the connection open for the mails.
  curl_easy_setopt(s.handle, CURLOPT_UPLOAD, 0L);
  curl_easy_setopt(s.handle, CURLOPT_CUSTOMREQUEST, "NOOP");
  const CURLcode code = s.Perform();
  // Resetting to the default command matters; otherwise a later SendMail would send NOOP instead
  // of the mail transaction.
  curl_easy_setopt(s.handle, CURLOPT_CUSTOMREQUEST, static_cast<char*>(nullptr));
  // The server answered: whether the login works is each mail's matter.
  if (code == CURLE_OK || code == CURLE_LOGIN_DENIED) return true;
  if (error) *error = s.ErrorText(code);
  return false;
}

// The date is taken when Send is called, and the sender comes from the server values, not from the
// caller.
bool SmtpClient::Send(const std::string& to, const std::string& subject, const std::string& body,
                      std::string* error) {
  MailMessage message;
  message.From = session_->server.FromAddress;
  message.To = to;
  message.Subject = subject;
  message.Body = body;
  message.Date = GetClock().Now();
  return SendMail(message, error);
}

void SmtpClient::SetProgress(ProgressReport progress) { session_->progress = std::move(progress); }

bool SmtpClient::SendMail(const MailMessage& message, std::string* error) {
  Session& s = *session_;
  if (!s.setup_problem.empty()) {
    if (error) *error = s.setup_problem;
    return false;
  }
  // On failure, any error text comes from ComposeMail, which receives `error`.
  std::optional<std::string> text = ComposeMail(message, error);
  if (!text) return false;

  // On failure curl_slist_append returns null and leaves the old list alone, so `recipients` is
  // kept until the new pointer is known good, and the partial list can then be freed.
  curl_slist* recipients = nullptr;
  for (const std::string& address : SplitAddresses(message.To)) {
    curl_slist* longer = curl_slist_append(recipients, address.c_str());
    if (!longer) {
      curl_slist_free_all(recipients);
      if (error) *error = "out of memory";
      return false;
    }
    recipients = longer;
  }
  // The composed text is moved in, and the read offset is reset to 0 before each mail.
  s.upload = std::move(*text);
  s.uploaded = 0;
  curl_easy_setopt(s.handle, CURLOPT_MAIL_FROM, message.From.c_str());
  curl_easy_setopt(s.handle, CURLOPT_MAIL_RCPT, recipients);
  curl_easy_setopt(s.handle, CURLOPT_UPLOAD, 1L);
  // The known size lets libcurl pass a real total to the progress callback.
  curl_easy_setopt(s.handle, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(s.upload.size()));
  const CURLcode code = s.Perform();
  // The handle's recipient pointer is cleared before the list is freed, so the handle never refers
  // to freed memory. Clearing the upload also stops progress reports.
  curl_easy_setopt(s.handle, CURLOPT_MAIL_RCPT, static_cast<curl_slist*>(nullptr));
  curl_easy_setopt(s.handle, CURLOPT_UPLOAD, 0L);
  curl_slist_free_all(recipients);
  s.upload.clear();
  if (code == CURLE_OK) return true;
  if (error) *error = s.ErrorText(code);
  return false;
}

}  // namespace bramble
