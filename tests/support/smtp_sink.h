#pragma once
// A real SMTP server on 127.0.0.1 for the mail tests: smtp_sink.py run by Debian's python3 with
// aiosmtpd. It stores every message it accepts in a folder of its own and stops with the fixture.

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace bramble::testing {

struct SmtpSinkOptions {
  std::string login;  // non-empty: a login with this name and `password` is required
  std::string password;
  std::string fail_once;  // non-empty: the first DATA holding this text is answered 451
};

// A message as the server received it and as a mail reader decodes it.
struct ReceivedMail {
  std::string sender;
  std::vector<std::string> recipients;
  std::string subject;  // decoded
  std::string body;     // decoded, LF line ends
  long long date = 0;   // the Date header, seconds since 1970; 0 without one
  std::string raw;      // the data as it came, CR LF line ends
};

class SmtpSink {
 public:
  explicit SmtpSink(SmtpSinkOptions options = {});
  ~SmtpSink();
  SmtpSink(const SmtpSink&) = delete;
  SmtpSink& operator=(const SmtpSink&) = delete;

  // False when the server could not be started; `reason` says why (for GTEST_SKIP).
  bool running() const { return port_ > 0; }
  const std::string& reason() const { return reason_; }
  int port() const { return port_; }

  std::size_t MessageCount() const;
  // Waits, with a generous deadline, until at least `count` messages are stored.
  bool WaitForMessages(std::size_t count,
                       std::chrono::seconds deadline = std::chrono::seconds(30)) const;
  // Messages are numbered from 1 in the order they were accepted.
  ReceivedMail Message(std::size_t number) const;
  std::vector<ReceivedMail> Messages() const;
  // "EHLO <name>", "AUTH <mechanism> accepted|refused", "DATA accepted <n>", "DATA refused".
  std::vector<std::string> Events() const;

 private:
  TempDir folder_;
  pid_t pid_ = -1;
  int to_server_ = -1;  // its standard input: closing it stops the server
  int port_ = 0;
  std::string reason_;
};

}  // namespace bramble::testing
