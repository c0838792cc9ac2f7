/*
 * Formats and parses moments as fixed "YYYY-MM-DD HH:MM:SS" text through the local date fields of
 * DecodeDateTime and EncodeDateTime.
 */
#include "cli/moment_text.h"

#include <cstdio>

namespace bramble {

std::string MomentText(TDateTime value) {
  if (value == 0) return "never";
  const LocalDateTime local = DecodeDateTime(value);
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", local.year, local.month,
                local.day, local.hour, local.minute, local.second);
  return text;
}

std::optional<TDateTime> ParseMomentText(std::string_view text) {
  if (text.size() != 19) return std::nullopt;
  const std::string copy(text);
  LocalDateTime local;
  char tail = 0;
  // Exactly six fields must be read. Any character left after the seconds fills the seventh field
  // and the text is refused.
  if (std::sscanf(copy.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &local.year, &local.month, &local.day,
                  &local.hour, &local.minute, &local.second, &tail) != 6) {
    return std::nullopt;
  }
  // The date is checked by IsValidDate, and each time field against its own range.
  if (!IsValidDate(local.year, local.month, local.day) || local.hour > 23 || local.minute > 59 ||
      local.second > 59 || local.hour < 0 || local.minute < 0 || local.second < 0) {
    return std::nullopt;
  }
  return EncodeDateTime(local);
}

}  // namespace bramble
