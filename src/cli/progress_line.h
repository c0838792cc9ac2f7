#pragma once
// The live progress line of a long command: shown on a terminal only, redrawn in place at most
// ten times a second, and wiped before the command's own output or questions continue. A job's
// worker shows its current file from its own thread while the main thread prints records, so
// every call takes the line's lock.

#include <chrono>
#include <mutex>
#include <ostream>
#include <string>
#include <string_view>

namespace bramble {

class ProgressLine {
 public:
  // Draws on `err` only when `terminal_fd` is a terminal.
  ProgressLine(std::ostream& err, int terminal_fd);
  ~ProgressLine();
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  void Show(std::string_view text);
  // Wipes the line; the next Show draws again at once.
  void Clear();

 private:
  std::mutex mutex_;
  std::ostream& err_;
  const bool terminal_;
  bool shown_ = false;
  std::size_t width_ = 80;
  std::chrono::steady_clock::time_point last_{};
};

}  // namespace bramble
