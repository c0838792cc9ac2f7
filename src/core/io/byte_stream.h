#pragma once
// Little-endian binary fields of the job-list and data files. The reader checks every read against
// the end of its data, because the files it reads may be cut short or damaged.

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace bramble {

// A read went past the end of the data, or a stored length cannot be right.
class TruncatedDataError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Appends fields to a string the caller owns.
class ByteWriter {
 public:
  explicit ByteWriter(std::string& out) : out_(out) {}

  void WriteInt8(std::int8_t value);
  void WriteUInt8(std::uint8_t value);
  void WriteBool(bool value);  // one byte, 0 or 1
  void WriteInt16(std::int16_t value);
  void WriteUInt16(std::uint16_t value);
  void WriteInt32(std::int32_t value);
  void WriteUInt32(std::uint32_t value);
  void WriteInt64(std::int64_t value);
  void WriteDouble(double value);  // IEEE 754 binary64
  void WriteBytes(std::string_view bytes);
  // A 4-byte signed length, then the bytes; throws std::length_error above 2^31 - 1 bytes.
  void WriteString(std::string_view bytes);

 private:
  void WriteLittleEndian(std::uint64_t value, std::size_t size);

  std::string& out_;
};

// Reads fields from a view; the viewed bytes must outlive the reader. A failed read throws
// TruncatedDataError and leaves the position where it was.
class ByteReader {
 public:
  explicit ByteReader(std::string_view data) : data_(data) {}
  // A temporary string would be gone before the first read.
  template <typename S>
  requires std::same_as<S, std::string>
  explicit ByteReader(S&&) = delete;

  std::int8_t ReadInt8();
  std::uint8_t ReadUInt8();
  bool ReadBool();  // any byte but 0 is true
  std::int16_t ReadInt16();
  std::uint16_t ReadUInt16();
  std::int32_t ReadInt32();
  std::uint32_t ReadUInt32();
  std::int64_t ReadInt64();
  double ReadDouble();
  std::string ReadBytes(std::size_t count);
  // A 4-byte signed length, then the bytes; a negative length or one beyond the end is refused.
  std::string ReadString();

  std::size_t Position() const { return position_; }
  std::size_t Remaining() const { return data_.size() - position_; }
  bool AtEnd() const { return Remaining() == 0; }

 private:
  void Require(std::size_t count) const;
  std::uint64_t ReadLittleEndian(std::size_t size);

  std::string_view data_;
  std::size_t position_ = 0;
};

}  // namespace bramble
