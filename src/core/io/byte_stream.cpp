/*
 * Implements the little-endian writer and reader. Every fixed-size field goes through
 * WriteLittleEndian or ReadLittleEndian, with signed values passed as their unsigned bit pattern.
 * A string is a 4-byte signed length followed by its bytes. The reader checks each read against
 * the remaining bytes before touching the data, so a failed read throws with the position
 * unchanged.
 */
#include "core/io/byte_stream.h"

#include <bit>
#include <limits>

namespace bramble {

// Lowest byte first: 0x1234 with size 2 appends 0x34, then 0x12; bytes above `size` are dropped.
void ByteWriter::WriteLittleEndian(std::uint64_t value, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) {
    out_.push_back(static_cast<char>(static_cast<unsigned char>(value >> (8 * i))));
  }
}

void ByteWriter::WriteInt8(std::int8_t value) {
  WriteUInt8(static_cast<std::uint8_t>(value));
}
void ByteWriter::WriteUInt8(std::uint8_t value) {
  WriteLittleEndian(value, 1);
}
void ByteWriter::WriteBool(bool value) {
  WriteUInt8(value ? 1 : 0);
}
void ByteWriter::WriteInt16(std::int16_t value) {
  WriteUInt16(static_cast<std::uint16_t>(value));
}
void ByteWriter::WriteUInt16(std::uint16_t value) {
  WriteLittleEndian(value, 2);
}
void ByteWriter::WriteInt32(std::int32_t value) {
  WriteUInt32(static_cast<std::uint32_t>(value));
}
void ByteWriter::WriteUInt32(std::uint32_t value) {
  WriteLittleEndian(value, 4);
}
void ByteWriter::WriteInt64(std::int64_t value) {
  WriteLittleEndian(static_cast<std::uint64_t>(value), 8);
}
void ByteWriter::WriteDouble(double value) {
  WriteLittleEndian(std::bit_cast<std::uint64_t>(value), 8);
}
void ByteWriter::WriteBytes(std::string_view bytes) {
  out_.append(bytes);
}

void ByteWriter::WriteString(std::string_view bytes) {
  // The limit keeps the length non-negative as a signed 32-bit value, which is what ReadString
  // accepts.
  if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    throw std::length_error("ByteWriter: string too long for a 4-byte length");
  }
  WriteInt32(static_cast<std::int32_t>(bytes.size()));
  WriteBytes(bytes);
}

void ByteReader::Require(std::size_t count) const {
  // Comparing with Remaining() rather than adding count to the position cannot overflow for a huge
  // count.
  if (count > Remaining()) {
    throw TruncatedDataError("read of " + std::to_string(count) + " bytes at offset " +
                             std::to_string(position_) + " passes the end (" +
                             std::to_string(data_.size()) + " bytes)");
  }
}

std::uint64_t ByteReader::ReadLittleEndian(std::size_t size) {
  Require(size);
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < size; ++i) {
    // Each byte is widened as unsigned first, so a byte such as 0xFF is not sign-extended into the
    // higher bits.
    value |= std::uint64_t{static_cast<unsigned char>(data_[position_ + i])} << (8 * i);
  }
  position_ += size;
  return value;
}

std::int8_t ByteReader::ReadInt8() {
  return static_cast<std::int8_t>(ReadUInt8());
}
std::uint8_t ByteReader::ReadUInt8() {
  return static_cast<std::uint8_t>(ReadLittleEndian(1));
}
bool ByteReader::ReadBool() {
  return ReadUInt8() != 0;
}
std::int16_t ByteReader::ReadInt16() {
  return static_cast<std::int16_t>(ReadUInt16());
}
std::uint16_t ByteReader::ReadUInt16() {
  return static_cast<std::uint16_t>(ReadLittleEndian(2));
}
std::int32_t ByteReader::ReadInt32() {
  return static_cast<std::int32_t>(ReadUInt32());
}
std::uint32_t ByteReader::ReadUInt32() {
  return static_cast<std::uint32_t>(ReadLittleEndian(4));
}
std::int64_t ByteReader::ReadInt64() {
  return static_cast<std::int64_t>(ReadLittleEndian(8));
}
double ByteReader::ReadDouble() {
  return std::bit_cast<double>(ReadLittleEndian(8));
}

std::string ByteReader::ReadBytes(std::size_t count) {
  Require(count);
  std::string bytes(data_.substr(position_, count));
  position_ += count;
  return bytes;
}

std::string ByteReader::ReadString() {
  const std::size_t start = position_;
  const std::int32_t length = ReadInt32();
  if (length < 0 || static_cast<std::size_t>(length) > Remaining()) {
    // ReadInt32 has already moved past the length; going back keeps the rule that a failed read
    // leaves the position unchanged.
    position_ = start;
    throw TruncatedDataError("string length " + std::to_string(length) + " at offset " +
                             std::to_string(start) + " does not fit the " +
                             std::to_string(data_.size()) + " bytes");
  }
  return ReadBytes(static_cast<std::size_t>(length));
}

}  // namespace bramble
