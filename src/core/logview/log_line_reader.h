#pragma once
// The lines of a log file one at a time, so that a log of hundreds of megabytes is never held
// whole. Lines end at LF; a current-format file is split on whole UTF-16 units only.

#include <cstdint>
#include <string>

#include "platform/fs/regular_file_reader.h"

namespace bramble {

enum class TLogTextEncoding {
  Utf16Le,  // the current format: UTF-16LE, a leading byte-order mark skipped
  Bytes,    // the old format: one byte per unit, taken as UTF-8
};

class TLogLineReader {
 public:
  // Reads `file` (which must outlive the reader) from `start`. In UTF-16 a start inside a unit
  // moves back to the unit's first byte: an odd offset would pair the bytes of two units and
  // garble every line after it.
  TLogLineReader(const RegularFileReader& file, TLogTextEncoding encoding, std::uint64_t start = 0);

  // The next line's bytes without its LF (a CR before it stays); the text after the last LF is a
  // line too. False at the end and on a read error.
  bool NextLine(std::string& line);
  // Drops everything up to and including the next LF (a start in the middle of a record).
  void SkipPastLineFeed();

  // Bytes of the file consumed so far, counted from its start.
  std::int64_t Position() const { return static_cast<std::int64_t>(buffer_start_ + pos_); }
  // The errno of a failed read; 0 when none failed.
  int Error() const { return error_; }

 private:
  bool Fill();
  // The offset in buffer_ of the next LF unit at or after `from`, or npos.
  std::size_t FindLineFeed(std::size_t from) const;
  bool TakeLine(std::string* line);

  const RegularFileReader& file_;
  std::size_t unit_;
  std::string buffer_;
  std::uint64_t buffer_start_;  // file offset of buffer_[0]
  std::size_t pos_ = 0;         // first unconsumed byte of buffer_
  std::uint64_t read_offset_;   // file offset of the next read
  bool check_bom_;
  int error_ = 0;
};

}  // namespace bramble
