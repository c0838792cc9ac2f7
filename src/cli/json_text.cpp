#include "cli/json_text.h"

#include <cstdio>

#include "core/text/codec.h"

namespace bramble {
namespace {

void AppendEscape(std::string& json, unsigned unit) {
  char escaped[8];
  std::snprintf(escaped, sizeof escaped, "\\u%04x", unit);
  json += escaped;
}

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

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

}  // namespace bramble
