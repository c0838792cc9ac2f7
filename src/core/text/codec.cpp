/*
 * Converts between UTF-8, UTF-16 and UTF-16LE bytes so that any byte string survives a round trip.
 * A byte outside a valid UTF-8 sequence becomes the unit 0xDC00 plus the byte, and Utf16ToUtf8
 * turns that unit back into the byte. The record-field variants escape TAB, CR and LF the same
 * way, so these can't split a record.
 */
#include "core/text/codec.h"

#include <algorithm>
#include <cstddef>

namespace bramble::text {
namespace {

constexpr char16_t kEscapeBase = 0xDC00;

char16_t EscapeByte(unsigned char byte) {
  return static_cast<char16_t>(kEscapeBase + byte);
}

// Length of the valid UTF-8 sequence at the start of `s`, or 0 when it is not valid
// (overlong forms, surrogate code points and values above U+10FFFF are not valid).
size_t ValidSequenceLength(std::string_view s, char32_t& code_point) {
  const auto b0 = static_cast<unsigned char>(s[0]);
  if (b0 < 0x80) {
    code_point = b0;
    return 1;
  }
  size_t length = 0;
  char32_t minimum = 0;
  // The lead byte's high bits give the length: 110xxxxx is two bytes, 1110xxxx three, 11110xxx
  // four. A continuation byte or 0xF8..0xFF as lead is invalid.
  if ((b0 & 0xE0) == 0xC0) {
    length = 2;
    code_point = b0 & 0x1F;
    minimum = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    length = 3;
    code_point = b0 & 0x0F;
    minimum = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    length = 4;
    code_point = b0 & 0x07;
    minimum = 0x10000;
  } else {
    return 0;
  }
  if (s.size() < length) return 0;
  for (size_t i = 1; i < length; ++i) {
    const auto b = static_cast<unsigned char>(s[i]);
    if ((b & 0xC0) != 0x80) return 0;
    code_point = (code_point << 6) | (b & 0x3F);
  }
  // The minimum rejects overlong forms: C0 80 decodes to 0, below 0x80, so both bytes are escaped
  // one by one.
  if (code_point < minimum || code_point > 0x10FFFF) return 0;
  if (code_point >= 0xD800 && code_point <= 0xDFFF) return 0;
  return length;
}

void AppendCodePoint(std::u16string& out, char32_t cp) {
  if (cp < 0x10000) {
    out.push_back(static_cast<char16_t>(cp));
  } else {
    // Above the BMP, the offset from 0x10000 splits into two 10-bit halves: U+1F600 gives 0xF600,
    // so D83D then DE00.
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
  }
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// How many bytes at the start of `utf8` are ASCII that stands for itself.
size_t PlainAsciiRun(std::string_view utf8, bool escape_record_separators) {
  size_t run = 0;
  for (; run < utf8.size(); ++run) {
    const auto byte = static_cast<unsigned char>(utf8[run]);
    if (byte >= 0x80) break;
    // In record mode TAB, CR and LF end the run so that they reach the escaping below.
    if (escape_record_separators && (byte == '\t' || byte == '\r' || byte == '\n')) break;
  }
  return run;
}

void AppendUtf16(std::u16string& out, std::string_view utf8, bool escape_record_separators) {
  while (!utf8.empty()) {
    // Runs of plain ASCII, most of any path or record, go across unit for byte.
    if (const size_t run = PlainAsciiRun(utf8, escape_record_separators); run > 0) {
      const size_t start = out.size();
      out.resize(start + run);
      std::copy(utf8.begin(), utf8.begin() + static_cast<std::ptrdiff_t>(run),
                out.begin() + static_cast<std::ptrdiff_t>(start));
      utf8.remove_prefix(run);
      continue;
    }
    char32_t cp = 0;
    const size_t length = ValidSequenceLength(utf8, cp);
    // An invalid byte is escaped alone and decoding resumes at the next byte, so one bad byte
    // can't swallow the ones after it.
    if (length == 0) {
      out.push_back(EscapeByte(static_cast<unsigned char>(utf8[0])));
      utf8.remove_prefix(1);
      continue;
    }
    // These are ASCII, so escaping yields DC09, DC0D or DC0A, which Utf16ToUtf8 restores as the
    // plain characters.
    if (escape_record_separators && (cp == '\t' || cp == '\r' || cp == '\n')) {
      out.push_back(EscapeByte(static_cast<unsigned char>(cp)));
    } else {
      AppendCodePoint(out, cp);
    }
    utf8.remove_prefix(length);
  }
}

std::u16string ToUtf16(std::string_view utf8, bool escape_record_separators) {
  std::u16string out;
  // Output never has more units than input bytes, since each byte gives at most one unit and a
  // four-byte sequence gives two, so this reservation suffices.
  out.reserve(utf8.size());
  AppendUtf16(out, utf8, escape_record_separators);
  return out;
}

}  // namespace

std::u16string Utf8ToUtf16(std::string_view utf8) {
  return ToUtf16(utf8, false);
}

std::u16string RecordFieldToUtf16(std::string_view utf8) {
  return ToUtf16(utf8, true);
}

void AppendRecordFieldUtf16(std::u16string& out, std::string_view utf8) {
  AppendUtf16(out, utf8, true);
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size());
  for (size_t i = 0; i < utf16.size(); ++i) {
    const char16_t unit = utf16[i];
    // A high surrogate followed by a low one is a pair and becomes one four-byte UTF-8 sequence.
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
        utf16[i + 1] <= 0xDFFF) {
      const char32_t cp = 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
      AppendUtf8(out, cp);
      ++i;
    } else if (unit >= kEscapeBase && unit <= kEscapeBase + 0xFF) {
      out.push_back(static_cast<char>(unit - kEscapeBase));  // an escaped byte comes back
    } else if (unit >= 0xD800 && unit <= 0xDFFF) {
      AppendUtf8(out, 0xFFFD);  // a lone surrogate of a foreign file has no byte behind it
    } else {
      AppendUtf8(out, unit);
    }
  }
  return out;
}

std::string Utf16ToLeBytes(std::u16string_view utf16) {
  std::string out;
  // Each unit becomes two bytes, low byte first.
  out.resize(utf16.size() * 2);
  for (size_t i = 0; i < utf16.size(); ++i) {
    out[2 * i] = static_cast<char>(utf16[i] & 0xFF);
    out[2 * i + 1] = static_cast<char>(utf16[i] >> 8);
  }
  return out;
}

std::u16string LeBytesToUtf16(std::string_view bytes, ByteOrderMark bom) {
  std::u16string out;
  out.reserve(bytes.size() / 2);
  // An odd last byte has no partner and is dropped.
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const auto lo = static_cast<unsigned char>(bytes[i]);
    const auto hi = static_cast<unsigned char>(bytes[i + 1]);
    out.push_back(static_cast<char16_t>(lo | (hi << 8)));
  }
  // Only a mark at the very start is removed, and only when asked.
  if (bom == ByteOrderMark::kSkip && !out.empty() && out.front() == 0xFEFF) out.erase(0, 1);
  return out;
}

std::string Utf8ToUtf16Le(std::string_view utf8) {
  return Utf16ToLeBytes(Utf8ToUtf16(utf8));
}

std::string Utf16LeToUtf8(std::string_view bytes, ByteOrderMark bom) {
  return Utf16ToUtf8(LeBytesToUtf16(bytes, bom));
}

}  // namespace bramble::text
