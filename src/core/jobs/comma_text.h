#pragma once
// The comma text of a string list: how the job-list file stores a list (masks, help-file lines)
// in one string.

#include <string>
#include <string_view>
#include <vector>

namespace bramble {

// Entries joined by ",". An entry holding a double quote, a comma, a blank or a control character
// is quoted, with inner quotes doubled. No entries give ""; one empty entry gives two quotes.
std::string ToCommaText(const std::vector<std::string>& entries);

// The entries of a comma text. Blanks and control characters around an entry are skipped; a quoted
// entry runs to its closing quote (doubled quotes read as one, a missing closing quote ends it at
// the end of the text); any other entry ends at a comma, blank or control character, so blanks
// separate entries too. A comma at the very end adds an empty entry.
std::vector<std::string> FromCommaText(std::string_view text);

}  // namespace bramble
