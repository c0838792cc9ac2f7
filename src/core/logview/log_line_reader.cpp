/*
 * Hands out the LF-ended lines of a file, read in 64 KiB chunks into one growing buffer. In UTF-16
 * mode it steps by 2-byte units and takes only the unit 0A 00 as a line feed. pos_ divides
 * consumed bytes from unread ones, and buffer_start_ ties buffer offsets to file offsets, so
 * Position stays right after consumed bytes are dropped. NextLine and SkipPastLineFeed both go
 * through TakeLine.
 */
#include "core/logview/log_line_reader.h"

#include <cerrno>

namespace bramble {
namespace {

constexpr std::size_t kChunkSize = 1 << 16;

}  // namespace

TLogLineReader::TLogLineReader(const RegularFileReader& file, TLogTextEncoding encoding,
                               std::uint64_t start)
    : file_(file),
      unit_(encoding == TLogTextEncoding::Utf16Le ? 2 : 1),
      buffer_start_(start - start % unit_),
      read_offset_(buffer_start_),
      check_bom_(encoding == TLogTextEncoding::Utf16Le && buffer_start_ == 0) {}

bool TLogLineReader::Fill() {
  // Drops the consumed front only once it is at least half the buffer, so many short lines don't
  // cost an erase each.
  if (pos_ > 0 && pos_ * 2 >= buffer_.size()) {
    buffer_.erase(0, pos_);
    buffer_start_ += pos_;
    pos_ = 0;
  }
  const std::size_t old_size = buffer_.size();
  buffer_.resize(old_size + kChunkSize);
  const std::int64_t got = file_.ReadAt(buffer_.data() + old_size, kChunkSize, read_offset_);
  // A failed read keeps its errno and, like the end of the file, makes Fill return false.
  if (got < 0) error_ = errno;
  buffer_.resize(old_size + static_cast<std::size_t>(got > 0 ? got : 0));
  if (got <= 0) return false;
  read_offset_ += static_cast<std::uint64_t>(got);
  return true;
}

std::size_t TLogLineReader::FindLineFeed(std::size_t from) const {
  for (std::size_t i = from; i + unit_ <= buffer_.size(); i += unit_) {
    // The zero high byte keeps a character such as U+010A, whose bytes are 0A 01, from ending a
    // line.
    if (buffer_[i] == '\n' && (unit_ == 1 || buffer_[i + 1] == '\0')) return i;
  }
  return std::string::npos;
}

bool TLogLineReader::TakeLine(std::string* line) {
  if (check_bom_) {
    while (buffer_.size() < 2 && Fill()) {
    }
    // The byte-order mark is skipped only at file offset 0; a start anywhere else reads from its
    // first unit.
    if (buffer_.size() >= 2 && buffer_[0] == '\xFF' && buffer_[1] == '\xFE') pos_ = 2;
    check_bom_ = false;
  }
  std::size_t scanned = pos_;
  for (;;) {
    const std::size_t feed = FindLineFeed(scanned);
    if (feed != std::string::npos) {
      if (line) line->assign(buffer_, pos_, feed - pos_);
      pos_ = feed + unit_;
      return true;
    }
    // Whole units already searched need no second look after the buffer grows.
    const std::size_t searched = scanned + (buffer_.size() - scanned) / unit_ * unit_;
    // Kept relative to pos_ because Fill may erase the front and shift every index. With 2-byte
    // units, scanned 0 and 5 bytes buffered, searched is 4, so the odd byte is looked at again
    // once its partner arrives.
    const std::size_t offset_in_line = searched - pos_;
    if (!Fill()) break;
    scanned = pos_ + offset_in_line;
  }
  // Text after the last LF comes back as a final line unless a read failed or nothing is left.
  if (error_ != 0 || pos_ >= buffer_.size()) return false;
  if (line) line->assign(buffer_, pos_, std::string::npos);
  pos_ = buffer_.size();
  return true;
}

bool TLogLineReader::NextLine(std::string& line) {
  return TakeLine(&line);
}

void TLogLineReader::SkipPastLineFeed() {
  TakeLine(nullptr);
}

}  // namespace bramble
