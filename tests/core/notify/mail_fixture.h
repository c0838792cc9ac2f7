#pragma once
// A real SMTP server on loopback, the process-wide settings pointing at it, and the trace kept in
// memory, for the tests of the mail sender and the SMTP session.

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "core/logs/logger.h"
#include "core/notify/send_email.h"
#include "core/settings/runtime_settings.h"
#include "core/settings/settings.h"
#include "support/smtp_sink.h"

namespace bramble::testing {

inline constexpr char kSender[] = "bramble@example.invalid";

// A loopback port on which nothing listens: bound, so no one else takes it, but not listening,
// so every connection is refused. A silent one listens: connections are made (the system
// completes them) but the server never says a word.
class ClosedPort {
 public:
  enum class Kind { kRefusing, kSilent };

  explicit ClosedPort(Kind kind = Kind::kRefusing)
      : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
        (kind == Kind::kRefusing || ::listen(fd_, 8) == 0) &&
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
      port_ = ntohs(address.sin_port);
    }
  }
  ~ClosedPort() {
    if (fd_ >= 0) ::close(fd_);
  }
  ClosedPort(const ClosedPort&) = delete;
  ClosedPort& operator=(const ClosedPort&) = delete;
  int port() const { return port_; }

 private:
  int fd_;
  int port_ = 0;
};

class MailTest : public ::testing::Test {
 protected:
  // Starts the server and points the settings at it; false when it cannot run here:
  //   if (!StartSink()) GTEST_SKIP() << sink_->reason();
  bool StartSink(SmtpSinkOptions options = {}) {
    sink_ = std::make_unique<SmtpSink>(std::move(options));
    if (!sink_->running()) return false;
    UseServer(sink_->port());
    return true;
  }

  void SetUp() override {
    ASSERT_TRUE(WaitForEmailSender(kDeadline)) << "a sender of an earlier test still runs";
    TLogger::getInstance().setWriteIntervalInSecond(0);  // keep the trace lines in memory
    TLogger::SetTracingEnabled(true);
    trace_start_ = TLogger::getInstance().PendingLines().size();
  }

  void TearDown() override {
    EXPECT_TRUE(WaitForEmailSender(kDeadline));
    TLogger::SetTracingEnabled(false);
    TLogger::getInstance().setWriteIntervalInSecond(8);
    InstallRuntimeSettings(Settings{});
  }

  // Points the process-wide settings at 127.0.0.1:`port` with mail notification on.
  void UseServer(int port) {
    settings_.NotifyByEmail = true;
    settings_.SMTPServer = "127.0.0.1";
    settings_.SMTPPort = port;
    settings_.SMTPFromAddress = kSender;
    InstallRuntimeSettings(settings_);
  }
  void UseLogin(const std::string& login, const std::string& password) {
    settings_.SMTPNeedAuthentication = true;
    settings_.SMTPLogin = login;
    settings_.SMTPPassword = password;
    InstallRuntimeSettings(settings_);
  }
  void SetNotifyByEmail(bool on) {
    settings_.NotifyByEmail = on;
    InstallRuntimeSettings(settings_);
  }

  // The trace lines written since the test began.
  std::vector<std::string> Trace() const {
    std::vector<std::string> lines = TLogger::getInstance().PendingLines();
    lines.erase(lines.begin(),
                lines.begin() + static_cast<std::ptrdiff_t>(std::min(trace_start_, lines.size())));
    return lines;
  }
  std::size_t TraceCount(const std::string& text) const {
    const std::vector<std::string> lines = Trace();
    return static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), [&](const auto& l) {
      return l.find(text) != std::string::npos;
    }));
  }

  static constexpr std::chrono::seconds kDeadline{60};

  std::unique_ptr<SmtpSink> sink_;
  Settings settings_;
  std::size_t trace_start_ = 0;
};

}  // namespace bramble::testing
