/*
 * Builds the trace settings from INI text. It starts from the defaults and, for each value the INI
 * reader reports, takes the first non-empty one under [DATETIME] FORMAT or [OUTPUT] FILE.
 * LoadLoggerSettings reads the whole file first and gives the defaults if that read fails.
 */
#include "core/logs/logger_settings.h"

#include "core/text/ini_reader.h"
#include "platform/fs/atomic_file.h"

namespace bramble {
namespace {

// The have_ flags make the first usable occurrence win, so later duplicates are ignored.
struct ParseState {
  TLoggerSettings settings;
  bool have_format = false;
  bool have_file = false;
};

// Windows INI readers drop one pair of quotes around a value; people write them.
std::string Unquoted(std::string_view value) {
  // Only a matching pair is stripped, so 'x" stays as written, and a single quote character is
  // kept.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  return std::string(value);
}

void Take(bool& have, std::string& field, std::string_view value) {
  if (have) return;
  std::string text = Unquoted(value);
  // An empty value, or a bare pair of quotes, keeps the default and leaves the flag unset, so a
  // later occurrence can still supply the value.
  if (text.empty()) return;
  field = std::move(text);
  have = true;
}

}  // namespace

TLoggerSettings ParseLoggerSettings(const std::string& ini_text) {
  ParseState state;
  ForEachIniValue(ini_text,
                  [&state](std::string_view section, std::string_view key, std::string_view value) {
                    if (SameIniName(section, "DATETIME") && SameIniName(key, "FORMAT")) {
                      Take(state.have_format, state.settings.date_format, value);
                    } else if (SameIniName(section, "OUTPUT") && SameIniName(key, "FILE")) {
                      Take(state.have_file, state.settings.file_name, value);
                    }
                  });
  return state.settings;
}

TLoggerSettings LoadLoggerSettings(const std::string& path) {
  std::string text;
  if (!ReadWholeFile(path, text)) return {};
  return ParseLoggerSettings(text);
}

}  // namespace bramble
