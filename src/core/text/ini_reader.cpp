/*
 * Walks the text one LF-ended line at a time as views into it and remembers the current section.
 * It hands trimmed views of section, key and value to the visitor, so they stay valid only while
 * the caller's text does.
 */
#include "core/text/ini_reader.h"

#include <optional>

#include "core/text/text_utils.h"

namespace bramble {
namespace {

constexpr std::string_view kBlanks = " \t\r\v\f";
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

std::string_view Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

}  // namespace

void ForEachIniValue(std::string_view text, const IniValueVisitor& visit) {
  text = text.substr(0, text.find('\0'));
  if (text.starts_with(kUtf8Bom)) text.remove_prefix(kUtf8Bom.size());
  std::optional<std::string_view> section;
  while (!text.empty()) {
    const auto end = text.find('\n');
    const std::string_view line = Trimmed(text.substr(0, end));
    // The last line may have no LF; in that case the rest of the text is consumed.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.empty() || line.front() == ';' || line.front() == '#') continue;
    if (line.front() == '[') {
      const auto close = line.find(']');
      // A "[" line without "]" clears the section so that its keys are skipped; "[]" is a section
      // with an empty name.
      section = close == std::string_view::npos ? std::nullopt
                                                : std::optional(Trimmed(line.substr(1, close - 1)));
      continue;
    }
    const auto equals = line.find('=');
    if (!section || equals == std::string_view::npos) continue;
    const std::string_view key = Trimmed(line.substr(0, equals));
    if (!key.empty()) visit(*section, key, Trimmed(line.substr(equals + 1)));
  }
}

bool SameIniName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && UpperCaseAscii(a) == UpperCaseAscii(b);
}

}  // namespace bramble
