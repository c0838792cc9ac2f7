#pragma once
// A small HTTP server on 127.0.0.1 (a port the system picks) for tests of code that fetches from
// the web: a thread answering each request with the fixed response of its path, 404 for any
// other, then closing the connection.

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace bramble::testing {

struct HttpResponse {
  int status = 200;
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;  // besides the length
  // Without Content-Length: the body ends where the connection does.
  bool omit_length = false;
};

class HttpServer {
 public:
  explicit HttpServer(std::map<std::string, HttpResponse> routes);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // False when no socket could be opened; `reason` says why.
  bool running() const { return port_ > 0; }
  const std::string& reason() const { return reason_; }
  int port() const { return port_; }
  // "http://127.0.0.1:PORT" + path.
  std::string Url(const std::string& path) const;

  // The head of each request received so far (request line and header lines, CR LF ended).
  std::vector<std::string> Requests() const;

 private:
  void Serve();
  void Answer(int connection);

  const std::map<std::string, HttpResponse> routes_;
  int listener_ = -1;
  int wake_read_ = -1;  // a byte on the pipe ends the thread
  int wake_write_ = -1;
  int port_ = 0;
  std::string reason_;
  mutable std::mutex mutex_;
  std::vector<std::string> requests_;
  std::thread thread_;
};

}  // namespace bramble::testing
