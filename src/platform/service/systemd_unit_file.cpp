#include "platform/service/systemd_unit_file.h"

#include <cstdio>
#include <sstream>

namespace bramble {
namespace {

// systemd expands "%" specifiers in every setting used here.
std::string DoublePercents(const std::string& text) {
  std::string out;
  for (const char c : text) {
    out += c;
    if (c == '%') out += '%';
  }
  return out;
}

// One double-quoted word: systemd undoes C escapes inside quotes, so a blank, quote, backslash or
// line break stays part of the word.
std::string QuotedWord(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\\' || c == '"') {
      out += '\\';
      out += c;
    } else if (c == '%') {
      out += "%%";
    } else if (byte < 0x20 || byte == 0x7f) {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

std::string UndoublePercents(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    out += text[i];
    if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == '%') ++i;
  }
  return out;
}

}  // namespace

std::string SystemdUnitText(const ServiceRegistration& registration) {
  std::ostringstream unit;
  unit << "[Unit]\n"
       << "Description=" << DoublePercents(registration.display_name) << "\n"
       << "\n"
       << "[Service]\n"
       << "Type=simple\n"
       // The program's path is taken as it is: "$" only expands in arguments, and there are none.
       << "ExecStart=" << QuotedWord(registration.executable) << "\n";
  for (const auto& [variable, value] : registration.environment)
    unit << "Environment=" << QuotedWord(variable + "=" + value) << "\n";
  unit << "KillSignal=SIGTERM\n"
       // Root's runtime folder (pid file, named locks), one only root can write. It outlives the
       // service: programs run beside it hold their locks there too.
       << "RuntimeDirectory=bramble-sweeper\n"
       << "RuntimeDirectoryMode=0755\n"
       << "RuntimeDirectoryPreserve=yes\n"
       // SIGTERM to the service alone: it ends the programs it started itself, once the job step
       // they belong to allows it.
       << "KillMode=mixed\n"
       << "TimeoutStopSec=" << kServiceStopTimeoutSeconds << "\n"
       << "\n"
       << "[Install]\n"
       << "WantedBy=multi-user.target\n";
  return unit.str();
}

std::optional<std::string> SystemdUnitDescription(const std::string& unit_text) {
  std::istringstream lines(unit_text);
  std::string line;
  std::string section;
  std::optional<std::string> description;
  while (std::getline(lines, line)) {
    const std::string text = Trimmed(line);
    if (text.empty() || text[0] == '#' || text[0] == ';') continue;
    if (text[0] == '[') {
      section = text;
      continue;
    }
    const auto equals = text.find('=');
    if (section != "[Unit]" || equals == std::string::npos) continue;
    if (Trimmed(text.substr(0, equals)) == "Description")
      description = UndoublePercents(Trimmed(text.substr(equals + 1)));  // the last one counts
  }
  return description;
}

}  // namespace bramble
