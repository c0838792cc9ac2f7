#include "cli/field_line.h"

namespace bramble {

namespace {

// Appends `field` with backslash, TAB, CR and LF written as escapes.
void AppendEscapedField(std::string& out, std::string_view field) {
  while (!field.empty()) {
    const std::size_t special = field.find_first_of("\\\t\r\n");
    out.append(field.substr(0, special));
    if (special == std::string_view::npos) return;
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

}  // namespace bramble
