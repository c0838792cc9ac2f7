#include "cli/json_text.h"

#include <cstdio>
#include <optional>

#include "core/text/codec.h"

namespace bramble {
namespace {

void AppendEscape(std::string& json, unsigned unit) {
  char escaped[8];
  std::snprintf(escaped, sizeof escaped, "\\u%04x", unit);
  json += escaped;
}

bool IsHighSurrogate(char16_t unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLowSurrogate(char16_t unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

// The code unit of the four hex digits of a \u escape.
std::optional<unsigned> EscapedUnit(std::string_view digits) {
  if (digits.size() != 4) return std::nullopt;
  unsigned unit = 0;
  for (const char c : digits) {
    unsigned digit = 0;
    if (c >= '0' && c <= '9') {
      digit = static_cast<unsigned>(c - '0');
    } else if (c >= 'a' && c <= 'f') {
      digit = static_cast<unsigned>(c - 'a' + 10);
    } else if (c >= 'A' && c <= 'F') {
      digit = static_cast<unsigned>(c - 'A' + 10);
    } else {
      return std::nullopt;
    }
    unit = unit * 16 + digit;
  }
  return unit;
}

constexpr unsigned kFirstByteEscape = 0xDC80;
constexpr unsigned kLastByteEscape = 0xDCFF;

}  // namespace

std::string JsonString(std::string_view text) {
  // The codec turns a byte that is not UTF-8 into the lone surrogate U+DC80 + byte; written as
  // \udcXX it keeps the JSON valid and the byte recoverable (a "surrogateescape" reading).
  const std::u16string units = text::Utf8ToUtf16(text);
  std::string json = "\"";
  for (std::size_t i = 0; i < units.size(); ++i) {
    const char16_t unit = units[i];
    if (unit < 0x80) {
      switch (unit) {
        case u'"':
          json += "\\\"";
          break;
        case u'\\':
          json += "\\\\";
          break;
        case u'\n':
          json += "\\n";
          break;
        case u'\r':
          json += "\\r";
          break;
        case u'\t':
          json += "\\t";
          break;
        default:
          if (unit < 0x20) {
            AppendEscape(json, unit);
          } else {
            json += static_cast<char>(unit);
          }
      }
    } else if (IsHighSurrogate(unit) && i + 1 < units.size() && IsLowSurrogate(units[i + 1])) {
      json += text::Utf16ToUtf8(std::u16string_view(units).substr(i, 2));
      ++i;
    } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
      AppendEscape(json, unit);
    } else {
      json += text::Utf16ToUtf8(std::u16string_view(&units[i], 1));
    }
  }
  return json + "\"";
}

std::string MarkByteEscapes(std::string_view json) {
  std::string marked;
  marked.reserve(json.size());
  // \udc80..\udcff right after a high surrogate escape is the second half of a real pair.
  bool after_high = false;
  std::size_t i = 0;
  while (i < json.size()) {
    if (json[i] != '\\' || i + 1 == json.size()) {
      marked += json[i++];
      after_high = false;
      continue;
    }
    // Every escape is taken whole, so that the "u" of an escaped backslash starts nothing.
    const std::optional<unsigned> unit =
        json[i + 1] == 'u' ? EscapedUnit(json.substr(i + 2, 4)) : std::nullopt;
    if (!unit) {
      marked.append(json.substr(i, 2));
      i += 2;
      after_high = false;
      continue;
    }
    if (*unit == 0) {
      marked += "\\u0000\\u0030";
    } else if (*unit >= kFirstByteEscape && *unit <= kLastByteEscape && !after_high) {
      marked += "\\u0000";
      AppendEscape(marked, *unit & 0xFF);
    } else {
      marked.append(json.substr(i, 6));
    }
    after_high = IsHighSurrogate(static_cast<char16_t>(*unit));
    i += 6;
  }
  return marked;
}

std::string BytesFromMarks(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\0' || i + 1 == text.size()) {
      bytes += text[i];
    } else if (text[i + 1] == '0') {
      bytes += '\0';
      ++i;
    } else if (i + 2 < text.size() && (text[i + 1] == '\xC2' || text[i + 1] == '\xC3')) {
      // U+0080..U+00FF in UTF-8: the byte is its code.
      bytes += static_cast<char>(((text[i + 1] & 0x03) << 6) | (text[i + 2] & 0x3F));
      i += 2;
    } else {
      bytes += text[i];
    }
  }
  return bytes;
}

}  // namespace bramble
