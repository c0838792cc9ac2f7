/*
 * Draws a one-line status in place on a terminal's error stream. The status is throttled, fitted
 * to the terminal's width, and wiped on Clear or on destruction.
 */
#include "cli/progress_line.h"

#include <sys/ioctl.h>
#include <unistd.h>

namespace bramble {
namespace {

constexpr auto kRedrawInterval = std::chrono::milliseconds(100);

// The text cut to `width` bytes without splitting a UTF-8 sequence.
std::string_view Fitted(std::string_view text, std::size_t width) {
  if (text.size() <= width) return text;
  std::size_t end = width;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

}  // namespace

ProgressLine::ProgressLine(std::ostream& err, int terminal_fd)
    : err_(err), terminal_(::isatty(terminal_fd) == 1) {
  winsize size{};
  if (terminal_ && ::ioctl(terminal_fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 1) {
    // One column is left free so the cursor never wraps. If the width is unknown, 80 is kept.
    width_ = size.ws_col - 1u;
  }
}

ProgressLine::~ProgressLine() { Clear(); }

void ProgressLine::Show(std::string_view text) {
  if (!terminal_) return;
  std::lock_guard lock(mutex_);
  const auto now = std::chrono::steady_clock::now();
  // While a line is shown, calls within 100 ms of the last draw are dropped.
  if (shown_ && now - last_ < kRedrawInterval) return;
  last_ = now;
  shown_ = true;
  std::string line(Fitted(text, width_));
  for (char& c : line) {
    // Control bytes become spaces, so a tab or newline in a name cannot break the line.
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
  }
  // "\r" returns to the line's start and ESC [K erases to its end before the new text.
  err_ << "\r\x1b[K" << line << std::flush;
}

void ProgressLine::Clear() {
  std::lock_guard lock(mutex_);
  if (!shown_) return;
  shown_ = false;
  err_ << "\r\x1b[K" << std::flush;
}

}  // namespace bramble
