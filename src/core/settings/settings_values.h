#pragma once
// Which values each program reads, in its order, and how a value turns into stored text and back.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/settings/settings.h"

namespace bramble {

using SettingsField = std::variant<std::string Settings::*, int Settings::*, bool Settings::*,
                                   std::vector<std::string> Settings::*>;

struct SettingsValue {
  std::string_view name;
  SettingsField field;
};

// The shared values in the order the service reads and traces them.
std::span<const SettingsValue> ServiceValues();
// Every value the desktop program reads, traces and writes, in its order.
std::span<const SettingsValue> DesktopValues();

inline constexpr std::string_view kStartLoggerName = "StartLogger";
inline constexpr std::string_view kServiceBackendName = "ServiceBackend";

// A stored decimal integer; nullopt when the text is not one (blanks around it are allowed).
std::optional<int> ParseSettingsInteger(std::string_view text);

// A list stored one entry per line, each line ended by CR LF.
std::string JoinSettingsLines(const std::vector<std::string>& lines);
std::vector<std::string> SplitSettingsLines(std::string_view text);

// The value as stored in the file: integers as decimal text, switches as "1" or "0".
std::string SettingsValueText(const Settings& settings, const SettingsField& field);

// Sets a field from its stored text, keeping the default already in the field when nothing is
// stored or an integer or switch is not a decimal number. A switch is on exactly when it reads 1.
void ReadSettingsValue(Settings& settings, const SettingsField& field, const std::string* stored);

}  // namespace bramble
