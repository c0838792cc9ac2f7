/*
 * Turns the settings file text into an ordered list of name/value pairs and back. Parse cuts the
 * text into lines, drops a leading byte-order mark and a trailing CR, skips comment lines and
 * lines without "=", trims the name only and unescapes the value. Parse stores through Set, so a
 * repeated name overwrites the value in place and keeps its first position. Serialize writes the
 * fixed header and then each entry escaped, so a value holding line breaks stays on one line.
 */
#include "core/settings/settings_text.h"

namespace bramble {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kHeader =
    "# Bramble Sweeper settings, rewritten by brambleui. In values \\\\, \\r and \\n stand for a "
    "backslash, CR and LF.\n";

// Only spaces and tabs count as blanks; an all-blank input gives an empty view.
std::string_view TrimBlanks(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

bool IsComment(std::string_view line) {
  const std::string_view trimmed = TrimBlanks(line);
  return trimmed.empty() || trimmed.front() == '#' || trimmed.front() == ';';
}

}  // namespace

std::string EscapeSettingsValue(std::string_view value) {
  std::string escaped;
  escaped.reserve(value.size());
  for (const char c : value) {
    switch (c) {
      case '\\':
        escaped += "\\\\";
        break;
      case '\r':
        escaped += "\\r";
        break;
      case '\n':
        escaped += "\\n";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

std::string UnescapeSettingsValue(std::string_view escaped) {
  std::string value;
  value.reserve(escaped.size());
  for (size_t i = 0; i < escaped.size(); ++i) {
    // A '\0' past the end means a trailing lone backslash has no partner, so it is copied as it
    // is.
    const char next = i + 1 < escaped.size() ? escaped[i + 1] : '\0';
    if (escaped[i] == '\\' && (next == '\\' || next == 'r' || next == 'n')) {
      // Pairs are taken left to right: the escaped text a\\nb (a, backslash, backslash, n, b)
      // gives a, one backslash, then a literal n and b, not a line feed.
      value += next == 'r' ? '\r' : next == 'n' ? '\n' : '\\';
      ++i;
    } else {
      value += escaped[i];
    }
  }
  return value;
}

SettingsText SettingsText::Parse(std::string_view content) {
  SettingsText text;
  if (content.starts_with(kByteOrderMark)) content.remove_prefix(kByteOrderMark.size());
  while (!content.empty()) {
    const auto end = content.find('\n');
    std::string_view line = content.substr(0, end);
    // When no LF remains, the whole rest is the last line, so a file without a final line break
    // still yields it.
    content.remove_prefix(end == std::string_view::npos ? content.size() : end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    const auto equals = line.find('=');
    if (IsComment(line) || equals == std::string_view::npos) continue;
    const std::string_view name = TrimBlanks(line.substr(0, equals));
    if (name.empty()) continue;
    // The value keeps its blanks; only the name is trimmed.
    text.Set(name, UnescapeSettingsValue(line.substr(equals + 1)));
  }
  return text;
}

const std::string* SettingsText::Find(std::string_view name) const {
  for (const auto& [key, value] : entries_) {
    if (key == name) return &value;
  }
  return nullptr;
}

void SettingsText::Set(std::string_view name, std::string value) {
  for (auto& [key, old_value] : entries_) {
    if (key == name) {
      old_value = std::move(value);
      return;
    }
  }
  entries_.emplace_back(std::string(name), std::move(value));
}

std::string SettingsText::Serialize() const {
  std::string content(kHeader);
  for (const auto& [name, value] : entries_) {
    content += name;
    content += '=';
    content += EscapeSettingsValue(value);
    content += '\n';
  }
  return content;
}

}  // namespace bramble
