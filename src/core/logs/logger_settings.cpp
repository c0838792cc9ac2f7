#include "core/logs/logger_settings.h"

#include <ini.h>
#include <strings.h>

#include "platform/atomic_file.h"

namespace bramble {
namespace {

struct ParseState {
  TLoggerSettings settings;
  bool have_format = false;
  bool have_file = false;
};

// Windows INI readers drop one pair of quotes around a value; people write them.
std::string Unquoted(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  return std::string(value);
}

void Take(bool& have, std::string& field, const char* value) {
  if (have) return;
  std::string text = Unquoted(value);
  if (text.empty()) return;
  field = std::move(text);
  have = true;
}

int OnValue(void* user, const char* section, const char* name, const char* value) {
  auto& state = *static_cast<ParseState*>(user);
  if (::strcasecmp(section, "DATETIME") == 0 && ::strcasecmp(name, "FORMAT") == 0) {
    Take(state.have_format, state.settings.date_format, value);
  } else if (::strcasecmp(section, "OUTPUT") == 0 && ::strcasecmp(name, "FILE") == 0) {
    Take(state.have_file, state.settings.file_name, value);
  }
  return 1;  // keep going past lines that are not INI
}

}  // namespace

TLoggerSettings ParseLoggerSettings(const std::string& ini_text) {
  ParseState state;
  ::ini_parse_string(ini_text.c_str(), OnValue, &state);
  return state.settings;
}

TLoggerSettings LoadLoggerSettings(const std::string& path) {
  std::string text;
  if (!ReadWholeFile(path, text)) return {};
  return ParseLoggerSettings(text);
}

}  // namespace bramble
