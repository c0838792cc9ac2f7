/*
 * Runs a one-thread HTTP/1.1 server on the loopback address for tests. The constructor opens the
 * listening socket and a wake pipe, binds to port 0 and starts Serve. Serve polls both descriptors
 * and answers connections one at a time. The destructor writes a byte to the pipe to end that loop
 * before closing the descriptors. Answer records each request head under the mutex, so Requests
 * can be read from the test thread while serving goes on.
 */
#include "support/http_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace bramble::testing {
namespace {

// A client that sends nothing must not hang the test for ever; a slow machine gets plenty.
constexpr int kReadTimeoutMs = 30'000;

// The reason phrase for the status line; any code not listed gets the word Status.
std::string StatusText(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 301:
      return "Moved Permanently";
    case 302:
      return "Found";
    case 404:
      return "Not Found";
    case 500:
      return "Internal Server Error";
    default:
      return "Status";
  }
}

void SendAll(int fd, const std::string& data) {
  std::size_t sent = 0;
  while (sent < data.size()) {
    // MSG_NOSIGNAL makes a closed peer return an error instead of raising SIGPIPE, which would end
    // the test process.
    const ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // the client went away, as a client that refuses a body does
    sent += static_cast<std::size_t>(n);
  }
}

// The request head, empty when the client closed or stayed silent.
std::string ReadHead(int fd) {
  std::string head;
  // Reads until the blank line that ends the head; any bytes received after it in the same chunk
  // are dropped by the substr below.
  while (head.find("\r\n\r\n") == std::string::npos) {
    pollfd ready{fd, POLLIN, 0};
    // Each wait restarts the timeout, so the 30 s apply to every read, not to the whole head.
    const int polled = ::poll(&ready, 1, kReadTimeoutMs);
    if (polled < 0 && errno == EINTR) continue;
    if (polled <= 0) return {};
    char buffer[1024];
    const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
    if (got <= 0) return {};
    head.append(buffer, static_cast<std::size_t>(got));
  }
  return head.substr(0, head.find("\r\n\r\n") + 4);
}

}  // namespace

HttpServer::HttpServer(std::map<std::string, HttpResponse> routes) : routes_(std::move(routes)) {
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int wake[2];
  // On failure reason_ is set and port_ stays 0, so running() reports false and no thread starts;
  // the destructor's joinable check depends on that.
  if (listener_ < 0 || ::pipe2(wake, O_CLOEXEC) != 0) {
    reason_ = std::string("socket: ") + std::strerror(errno);
    return;
  }
  wake_read_ = wake[0];
  wake_write_ = wake[1];
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system pick a free port, and getsockname reads back which one it chose.
  address.sin_port = 0;
  socklen_t length = sizeof address;
  if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener_, 16) != 0 ||
      ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    reason_ = std::string("bind: ") + std::strerror(errno);
    return;
  }
  port_ = ntohs(address.sin_port);
  thread_ = std::thread([this] { Serve(); });
}

HttpServer::~HttpServer() {
  if (thread_.joinable()) {
    const char stop = 'x';
    // The byte wakes the poll in Serve, which returns on any event from the pipe.
    [[maybe_unused]] const ssize_t written = ::write(wake_write_, &stop, 1);
    thread_.join();
  }
  for (const int fd : {listener_, wake_read_, wake_write_}) {
    if (fd >= 0) ::close(fd);
  }
}

std::string HttpServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<std::string> HttpServer::Requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

void HttpServer::Serve() {
  for (;;) {
    // Blocks with no timeout until a connection or the wake byte arrives. The pipe is checked
    // first, so a connection still pending when stopping starts is left unanswered.
    pollfd ready[2] = {{listener_, POLLIN, 0}, {wake_read_, POLLIN, 0}};
    const int polled = ::poll(ready, 2, -1);
    if (polled < 0 && errno == EINTR) continue;
    if (polled < 0 || ready[1].revents != 0) return;
    if (ready[0].revents == 0) continue;
    const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    // A failed accept is skipped, and the loop polls again.
    if (connection < 0) continue;
    Answer(connection);
    ::close(connection);
  }
}

void HttpServer::Answer(int connection) {
  const std::string head = ReadHead(connection);
  // A silent or closed client is neither recorded nor answered.
  if (head.empty()) return;
  {
    std::lock_guard lock(mutex_);
    requests_.push_back(head);
  }
  // "GET /path HTTP/1.1"
  const auto path_start = head.find(' ') + 1;
  // The path is the text between the first two spaces: in "GET /a HTTP/1.1" it is "/a". A query
  // string stays part of it and must match a route exactly.
  const std::string path = head.substr(path_start, head.find(' ', path_start) - path_start);
  const auto route = routes_.find(path);
  const HttpResponse response =
      route != routes_.end() ? route->second : HttpResponse{404, "not here\n", {}, false};

  std::string reply = "HTTP/1.1 " + std::to_string(response.status) + " " +
                      StatusText(response.status) + "\r\nConnection: close\r\n";
  // With omit_length set, the body runs until the shutdown below.
  if (!response.omit_length) {
    reply += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
  }
  for (const auto& [name, value] : response.headers) reply += name + ": " + value + "\r\n";
  reply += "\r\n" + response.body;
  SendAll(connection, reply);
  // A close-delimited body ends only when the client sees the end of the stream.
  ::shutdown(connection, SHUT_WR);
}

}  // namespace bramble::testing
