#include "core/actions/ini_text.h"

#include <optional>
#include <vector>

#include "core/text/text_utils.h"

namespace bramble {
namespace {

// Lines are told apart as the reader (core/text/ini_reader.h) tells them, so that what is written
// here is what it reads back: the same blanks, the same section lines, the text up to its first
// NUL and after a UTF-8 byte-order mark.
constexpr std::string_view kBlanks = " \t\r\v\f";
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

std::string_view Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(kBlanks);
  return text.substr(first, last - first + 1);
}

bool SameName(std::string_view a, std::string_view b) {
  return UpperCaseAscii(a) == UpperCaseAscii(b);
}

std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
  return lines;
}

// A line starting with "[" starts a section: the name up to the first "]", or none at all without
// one, so that keys under it belong to no section.
bool IsHeader(std::string_view line, std::optional<std::string_view>& name) {
  line = Trimmed(line);
  if (line.empty() || line.front() != '[') return false;
  const auto close = line.find(']');
  name = close == std::string_view::npos ? std::nullopt
                                         : std::optional(Trimmed(line.substr(1, close - 1)));
  return true;
}

bool IsKeyLine(std::string_view line, std::string_view key) {
  const auto equals = line.find('=');
  return equals != std::string_view::npos && SameName(Trimmed(line.substr(0, equals)), key);
}

}  // namespace

std::string SetIniValue(std::string_view text, std::string_view section, std::string_view key,
                        std::string_view value) {
  text = text.substr(0, text.find('\0'));
  const bool bom = text.starts_with(kUtf8Bom);
  if (bom) text.remove_prefix(kUtf8Bom.size());
  std::vector<std::string> lines = Lines(text);
  const std::string entry = std::string(key) + "=" + std::string(value);
  bool inside = false;
  std::size_t section_end = lines.size();  // after the section's last non-empty line
  bool found_section = false;
  bool replaced = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::optional<std::string_view> name;
    if (IsHeader(lines[i], name)) {
      if (inside) break;
      inside = name && SameName(*name, section);
      if (inside) {
        found_section = true;
        section_end = i + 1;
      }
      continue;
    }
    if (!inside) continue;
    if (IsKeyLine(lines[i], key)) {
      lines[i] = entry;
      replaced = true;
      break;
    }
    if (!Trimmed(lines[i]).empty()) section_end = i + 1;
  }
  if (!found_section) {
    lines.push_back("[" + std::string(section) + "]");
    lines.push_back(entry);
  } else if (!replaced) {
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(section_end), entry);
  }
  std::string result(bom ? kUtf8Bom : std::string_view());
  for (const auto& line : lines) result += line + "\r\n";
  return result;
}

}  // namespace bramble
