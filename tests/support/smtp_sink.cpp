/*
 * Starts smtp_sink.py under a fixed python3 with its stdin and stdout on pipes, reads the port
 * from its first output line, and reads back what is stored in the fixture's own TempDir. Each
 * message n is a set of files n.envelope, n.subject, n.body, n.date and n.eml, beside a shared
 * events.log. Closing the stdin pipe is the stop signal: the destructor closes it, waits up to ten
 * seconds for the server to end, then kills it.
 */
#include "support/smtp_sink.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/file_checks.h"

extern char** environ;

namespace bramble::testing {
namespace {

// Debian's interpreter: the one python3-aiosmtpd is installed for, whatever PATH says.
constexpr char kPython[] = "/usr/bin/python3";
// The start deadline bounds the wait for the port line; the stop deadline bounds the wait after
// stdin is closed, before SIGKILL.
constexpr auto kStartDeadline = std::chrono::seconds(30);
constexpr auto kStopDeadline = std::chrono::seconds(10);

std::string ScriptPath() {
  return std::string(BRAMBLE_TEST_SUPPORT_DIR) + "/smtp_sink.py";
}

// The first line the server prints, or what it printed before it ended.
std::string ReadFirstLine(int fd) {
  std::string text;
  const auto give_up = std::chrono::steady_clock::now() + kStartDeadline;
  // Loops until a newline arrives, the deadline passes, poll fails or the pipe ends; a signal
  // interrupting poll just retries with the time that is left.
  while (text.find('\n') == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        give_up - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd ready{fd, POLLIN, 0};
    const int polled = ::poll(&ready, 1, static_cast<int>(left.count()));
    if (polled < 0 && errno == EINTR) continue;
    if (polled <= 0) break;
    char buffer[256];
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got <= 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  // With no newline, find gives npos and substr returns everything read, such as a partial line or
  // an error message.
  return text.substr(0, text.find('\n'));
}

// A missing file gives an empty string, which Message relies on for absent parts.
std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace

SmtpSink::SmtpSink(SmtpSinkOptions options) {
  if (::access(kPython, X_OK) != 0) {
    reason_ = std::string(kPython) + " is not there";
    return;
  }
  std::vector<std::string> argv = {kPython, ScriptPath(), folder_.path()};
  if (!options.login.empty()) {
    argv.insert(argv.end(), {"--login", options.login, "--password", options.password});
  }
  if (!options.fail_once.empty()) argv.insert(argv.end(), {"--fail-once", options.fail_once});
  std::vector<char*> args;
  for (auto& arg : argv) args.push_back(arg.data());
  args.push_back(nullptr);

  int input[2];
  int output[2];
  // O_CLOEXEC keeps every pipe end out of the server except the two dup2'd onto its stdin and
  // stdout, so its stdin reaches end of file once to_server_ is closed.
  if (::pipe2(input, O_CLOEXEC) != 0) {
    reason_ = "no pipe";
    return;
  }
  if (::pipe2(output, O_CLOEXEC) != 0) {
    ::close(input[0]);
    ::close(input[1]);
    reason_ = "no pipe";
    return;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
  const int spawned = ::posix_spawn(&pid_, kPython, &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(input[0]);
  ::close(output[1]);
  // The write end is kept even when spawning fails, so the destructor closes it.
  to_server_ = input[1];
  if (spawned != 0) {
    pid_ = -1;
    ::close(output[0]);
    reason_ = "cannot run " + std::string(kPython);
    return;
  }
  const std::string line = ReadFirstLine(output[0]);
  ::close(output[0]);
  // "no-aiosmtpd" is read as the library missing; any other line that is not all digits, including
  // an empty one after a timeout, is a start failure.
  if (line == "no-aiosmtpd") {
    reason_ = "python3-aiosmtpd is not installed for " + std::string(kPython);
  } else if (line.empty() || line.find_first_not_of("0123456789") != std::string::npos) {
    reason_ = "the SMTP sink did not start (it said \"" + line + "\")";
  } else {
    port_ = std::stoi(line);
  }
}

SmtpSink::~SmtpSink() {
  if (to_server_ >= 0) ::close(to_server_);
  // pid_ is -1 when spawning failed, so there is nothing to reap.
  if (pid_ <= 0) return;
  const auto give_up = std::chrono::steady_clock::now() + kStopDeadline;
  while (::waitpid(pid_, nullptr, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > give_up) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

std::size_t SmtpSink::MessageCount() const {
  std::size_t count = 0;
  // Only .eml files count, one per stored message.
  for (const std::string& name : ListNames(folder_.path())) count += name.ends_with(".eml");
  return count;
}

bool SmtpSink::WaitForMessages(std::size_t count, std::chrono::seconds deadline) const {
  const auto give_up = std::chrono::steady_clock::now() + deadline;
  while (MessageCount() < count) {
    if (std::chrono::steady_clock::now() > give_up) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

ReceivedMail SmtpSink::Message(std::size_t number) const {
  const std::string base = folder_ / std::to_string(number);
  ReceivedMail mail;
  std::vector<std::string> envelope = Lines(FileText(base + ".envelope"));
  if (!envelope.empty()) {
    mail.sender = envelope.front();
    mail.recipients.assign(envelope.begin() + 1, envelope.end());
  }
  mail.subject = FileText(base + ".subject");
  mail.body = FileText(base + ".body");
  const std::string date = FileText(base + ".date");
  mail.date = date.empty() ? 0 : std::stoll(date);
  mail.raw = FileText(base + ".eml");
  return mail;
}

std::vector<ReceivedMail> SmtpSink::Messages() const {
  std::vector<ReceivedMail> mails;
  // MessageCount is read again on each pass, so messages stored in the meantime are included.
  for (std::size_t n = 1; n <= MessageCount(); ++n) mails.push_back(Message(n));
  return mails;
}

std::vector<std::string> SmtpSink::Events() const {
  return Lines(FileText(folder_ / "events.log"));
}

}  // namespace bramble::testing
