/*
 * Tests the little-endian ByteWriter and ByteReader pair. The writer appends encoded values to a
 * caller-owned std::string, and the reader walks the same string from position 0 in the same
 * order. The tests pin the exact bytes of each encoding and check that the extremes of each signed
 * width come back unchanged. They also require that a read running past the end throws
 * TruncatedDataError and leaves the position where it was. Strings carry a 4-byte length before
 * their bytes, so an embedded NUL survives.
 */
#include "core/io/byte_stream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace bramble {
namespace {

using namespace std::string_literals;

TEST(ByteStream, WritesLittleEndianImages) {
  std::string out;
  ByteWriter writer(out);
  // Values follow one another with no padding, so the expected image below is the plain
  // concatenation of each value's bytes, one group of writes per line.
  writer.WriteInt8(-2);
  writer.WriteUInt8(0xAB);
  writer.WriteBool(true);
  // 0x1234 is stored low byte first as 34 12, and the int32 -2 further on becomes FE FF FF FF, its
  // two's-complement image.
  writer.WriteInt16(0x1234);
  writer.WriteUInt16(0xFFFE);
  writer.WriteInt32(-2);
  writer.WriteUInt32(0x01020304);
  writer.WriteInt64(0x0102030405060708);
  // 1.0 is stored as the 8 bytes of its IEEE-754 image, low byte first, which is why the group
  // ends in F0 3F.
  writer.WriteDouble(1.0);
  // WriteBytes adds no length, unlike WriteString: "xy" appears bare, "abc" follows 03 00 00 00,
  // and the empty string is just four zero bytes.
  writer.WriteBytes("xy");
  writer.WriteString("abc");
  writer.WriteString("");
  // The s suffix keeps the embedded zero bytes; built from a plain literal, the expected string
  // would stop at the first \x00.
  EXPECT_EQ(out,
            "\xFE\xAB\x01"
            "\x34\x12\xFE\xFF"
            "\xFE\xFF\xFF\xFF\x04\x03\x02\x01"
            "\x08\x07\x06\x05\x04\x03\x02\x01"
            "\x00\x00\x00\x00\x00\x00\xF0\x3F"
            "xy"
            "\x03\x00\x00\x00"
            "abc"
            "\x00\x00\x00\x00"s);
}

TEST(ByteStream, ReadsBackWhatWasWritten) {
  std::string out = "kept";  // the writer appends
  ByteWriter writer(out);
  // The minimum of each signed width has only its top bit set, so these writes show the sign
  // surviving at every size.
  writer.WriteInt8(std::numeric_limits<std::int8_t>::min());
  writer.WriteInt16(std::numeric_limits<std::int16_t>::min());
  writer.WriteInt32(std::numeric_limits<std::int32_t>::min());
  writer.WriteInt64(std::numeric_limits<std::int64_t>::min());
  writer.WriteDouble(-45000.123456789);
  writer.WriteString("a\0b"s);

  // The reader starts at position 0, so the four bytes that were already in the string come out
  // first.
  ByteReader reader(out);
  EXPECT_EQ(reader.ReadBytes(4), "kept");
  EXPECT_EQ(reader.ReadInt8(), std::numeric_limits<std::int8_t>::min());
  EXPECT_EQ(reader.ReadInt16(), std::numeric_limits<std::int16_t>::min());
  EXPECT_EQ(reader.ReadInt32(), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(reader.ReadInt64(), std::numeric_limits<std::int64_t>::min());
  // Exact equality on a double holds here because its 8 bytes are copied bit for bit in both
  // directions.
  EXPECT_EQ(reader.ReadDouble(), -45000.123456789);
  // A 3-byte string with a NUL in the middle shows that the length prefix, not a terminator,
  // bounds the text.
  EXPECT_EQ(reader.ReadString(), "a\0b"s);
  EXPECT_TRUE(reader.AtEnd());
}

TEST(ByteStream, BoolReadsAnyNonZeroByteAsTrue) {
  const std::string data = "\x00\x01\x02\xFF"s;
  ByteReader reader(data);
  EXPECT_FALSE(reader.ReadBool());
  EXPECT_TRUE(reader.ReadBool());
  EXPECT_TRUE(reader.ReadBool());
  EXPECT_TRUE(reader.ReadBool());
}

// Every read that would pass the end throws and leaves the reader where it was.
TEST(ByteStream, ShortDataThrowsAndKeepsThePosition) {
  // Each case holds data too short for one read. The function pointer needs capture-free lambdas,
  // so every case stays a plain aggregate.
  struct Case {
    const char* name;
    std::string data;
    void (*read)(ByteReader&);
  };
  const Case cases[] = {
      {"int8 of nothing", ""s, [](ByteReader& r) { r.ReadInt8(); }},
      {"int16 of 1", "\x01"s, [](ByteReader& r) { r.ReadInt16(); }},
      {"int32 of 3", "\x01\x02\x03"s, [](ByteReader& r) { r.ReadInt32(); }},
      {"int64 of 7", std::string(7, 'x'), [](ByteReader& r) { r.ReadInt64(); }},
      {"double of 7", std::string(7, 'x'), [](ByteReader& r) { r.ReadDouble(); }},
      {"bytes of 2", "ab"s, [](ByteReader& r) { r.ReadBytes(3); }},
      {"huge count", "ab"s, [](ByteReader& r) { r.ReadBytes(std::string::npos); }},
      {"length cut", "\x05\x00"s, [](ByteReader& r) { r.ReadString(); }},
      {"text cut",
       "\x05\x00\x00\x00"
       "abcd"s,
       [](ByteReader& r) { r.ReadString(); }},
      {"negative length",
       "\xFF\xFF\xFF\xFF"
       "abcd"s,
       [](ByteReader& r) { r.ReadString(); }},
      {"most negative", "\x00\x00\x00\x80"s, [](ByteReader& r) { r.ReadString(); }},
  };
  for (const auto& c : cases) {
    ByteReader reader(c.data);
    EXPECT_THROW(c.read(reader), TruncatedDataError) << c.name;
    // A position still at 0 shows the whole read is checked before anything is consumed, even
    // ReadString's 4-byte length. For "text cut" the length 5 is read, but only 4 bytes follow.
    EXPECT_EQ(reader.Position(), 0u) << c.name;
  }
}

TEST(ByteStream, ExactFitReadsToTheEndThenThrows) {
  const std::string data =
      "\x02\x00\x00\x00"
      "ok"s;
  ByteReader reader(data);
  // The 4 length bytes plus 2 text bytes fill the 6-byte input exactly: AtEnd is true, a
  // zero-length read still succeeds, and any further byte read throws.
  EXPECT_EQ(reader.ReadString(), "ok");
  EXPECT_TRUE(reader.AtEnd());
  EXPECT_EQ(reader.ReadBytes(0), "");
  EXPECT_THROW(reader.ReadUInt8(), TruncatedDataError);
}

}  // namespace
}  // namespace bramble
