#pragma once
// The text of the settings file: one "Name=value" line per value, UTF-8.
//
// The name ends at the first "="; blanks around it are ignored. The value is everything after
// that "=" up to the end of the line, blanks included, with three escapes so that any text,
// several lines included, survives a save and a load unchanged:
//   "\\" = a backslash, "\r" = carriage return, "\n" = line feed.
// A backslash before any other character stands for itself. Blank lines, lines starting with
// "#" or ";" and lines without "=" are skipped; when a name occurs twice the last line counts.
// A CR before the line end and a UTF-8 byte-order mark are tolerated for files edited elsewhere.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace bramble {

std::string EscapeSettingsValue(std::string_view value);
std::string UnescapeSettingsValue(std::string_view escaped);

class SettingsText {
 public:
  static SettingsText Parse(std::string_view content);

  // The value stored under `name`, nullptr when there is none.
  const std::string* Find(std::string_view name) const;
  // Replaces the value of `name` in place, or appends it.
  void Set(std::string_view name, std::string value);

  const std::vector<std::pair<std::string, std::string>>& entries() const { return entries_; }

  std::string Serialize() const;

 private:
  std::vector<std::pair<std::string, std::string>> entries_;  // in file order, values unescaped
};

}  // namespace bramble
