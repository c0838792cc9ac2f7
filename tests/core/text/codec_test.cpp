/*
 * Checks that text converts from UTF-8 to UTF-16, as code units or as little-endian bytes, and
 * back again without losing any byte. Valid sequences become real UTF-16. Each byte that does not
 * decode becomes a lone surrogate of the form 0xDCxx, so 0xFF becomes 0xDCFF, and the reverse step
 * turns such a unit back into its byte. Record fields also escape tab, CR and LF this way.
 */
#include "core/text/codec.h"

#include <gtest/gtest.h>

namespace bramble::text {
namespace {

// One sample for the round trip; name becomes the suffix of the generated test name.
struct RoundTripCase {
  const char* name;
  std::string bytes;
};

class CodecRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

// Each of the three encoders must be undone by its decoder, whatever bytes the sample holds.
TEST_P(CodecRoundTrip, BytesSurviveUtf16AndBack) {
  const std::string& bytes = GetParam().bytes;
  EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(bytes)), bytes);
  EXPECT_EQ(Utf16LeToUtf8(Utf8ToUtf16Le(bytes)), bytes);
  EXPECT_EQ(Utf16ToUtf8(RecordFieldToUtf16(bytes)), bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Samples, CodecRoundTrip,
    ::testing::Values(RoundTripCase{"Empty", ""}, RoundTripCase{"Ascii", "plain.txt"},
                      RoundTripCase{"Umlauts", "Gr\xC3\xBC\xC3\x9F" "e"},
                      RoundTripCase{"Astral", "\xF0\x9F\x93\x81 folder"},
                      RoundTripCase{"Latin1Byte", "caf\xE9.txt"},
                      RoundTripCase{"LoneContinuation", "a\x80z"},
                      RoundTripCase{"TruncatedSequence", "ab\xE2\x82"},
                      RoundTripCase{"Overlong", "\xC0\xAF"},
                      RoundTripCase{"EncodedSurrogate", "\xED\xB2\x80"},
                      RoundTripCase{"AboveUnicode", "\xF4\x90\x80\x80"},
                      RoundTripCase{"AllBytes",
                                    [] {
                                      std::string all;
                                      // Every byte value except zero, so each lead, continuation
                                      // and invalid byte is tried in one sample.
                                      for (int b = 1; b < 256; ++b) all.push_back(char(b));
                                      return all;
                                    }()},
                      RoundTripCase{"TabsAndNewlines", "a\tb\r\nc"}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

TEST(Codec, ValidUtf8BecomesRealUtf16) {
  EXPECT_EQ(Utf8ToUtf16("A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"),
            (std::u16string{u'A', 0x00E9, 0x20AC, 0xD83D, 0xDE00}));
}

TEST(Codec, InvalidBytesBecomeLoneSurrogates) {
  EXPECT_EQ(Utf8ToUtf16("x\xFFy"), (std::u16string{u'x', 0xDCFF, u'y'}));
}

TEST(Codec, RecordFieldsEscapeTabCrLfOnly) {
  EXPECT_EQ(RecordFieldToUtf16("a\tb\rc\nd e"),
            (std::u16string{u'a', 0xDC09, u'b', 0xDC0D, u'c', 0xDC0A, u'd', u' ', u'e'}));
  // Outside record fields a tab stays a plain tab unit.
  EXPECT_EQ(Utf8ToUtf16("a\tb"), u"a\tb");
}

TEST(Codec, LittleEndianBytes) {
  // U+20AC is written low byte first, 0xAC and then 0x20, after the two bytes of A.
  EXPECT_EQ(Utf8ToUtf16Le("A\xE2\x82\xAC"), std::string("A\0\xAC\x20", 4));
}

TEST(Codec, ByteOrderMarkIsKeptOrSkippedAsAsked) {
  const std::string with_bom("\xFF\xFE" "A\0", 4);
  EXPECT_EQ(Utf16LeToUtf8(with_bom, ByteOrderMark::kSkip), "A");
  EXPECT_EQ(Utf16LeToUtf8(with_bom, ByteOrderMark::kKeep), "\xEF\xBB\xBF" "A");
}

// After the unit for A, the single B byte has no partner and produces no output.
TEST(Codec, OddTrailingByteIsDropped) {
  EXPECT_EQ(Utf16LeToUtf8(std::string("A\0B", 3)), "A");
}

// These surrogates are not of the 0xDCxx escape form (a high 0xD800 and a low 0xDE00), so no byte
// maps back from them and each becomes the replacement character.
TEST(Codec, ForeignLoneSurrogatesBecomeReplacementCharacter) {
  EXPECT_EQ(Utf16ToUtf8(std::u16string{0xD800, u'x'}), "\xEF\xBF\xBDx");
  EXPECT_EQ(Utf16ToUtf8(std::u16string{0xDE00}), "\xEF\xBF\xBD");
}

}  // namespace
}  // namespace bramble::text
