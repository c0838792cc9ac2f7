/*
 * Escapes backslash, TAB, CR and LF, so each field, and a TAB-joined record of fields, stays on
 * one line; every other byte passes through unchanged. TextPiece shortens values for error lines
 * without splitting a UTF-8 sequence.
 */
#include "cli/field_line.h"

#include <algorithm>

namespace bramble {

namespace {

bool IsEscaped(char c) {
  return c == '\\' || c == '\t' || c == '\r' || c == '\n';
}

// Appends `field` with backslash, TAB, CR and LF written as escapes.
void AppendEscapedField(std::string& out, std::string_view field) {
  while (!field.empty()) {
    const auto found = std::find_if(field.begin(), field.end(), IsEscaped);
    // Appends the run of bytes before the next special one in a single call, then that byte's
    // escape. For example, a, TAB, b becomes a, backslash, t, b.
    const auto special = static_cast<std::size_t>(found - field.begin());
    out.append(field.substr(0, special));
    if (found == field.end()) return;
    switch (field[special]) {
      case '\\':
        out += "\\\\";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out += "\\n";
        break;
    }
    field.remove_prefix(special + 1);
  }
}

}  // namespace

std::string EscapedField(std::string_view field) {
  std::string text;
  text.reserve(field.size());
  AppendEscapedField(text, field);
  return text;
}

std::string FieldLine(const std::vector<std::string>& fields) {
  // Reserves one byte per TAB separator plus the raw field bytes; escapes can still make the
  // string grow.
  std::size_t length = fields.size();
  for (const std::string& field : fields) length += field.size();
  std::string line;
  line.reserve(length);
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i) line += '\t';
    AppendEscapedField(line, fields[i]);
  }
  return line;
}

std::string TextPiece(std::string_view text, std::size_t most) {
  if (text.size() <= most) return std::string(text);
  std::size_t end = most;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return std::string(text.substr(0, end)) + "...";
}

}  // namespace bramble
