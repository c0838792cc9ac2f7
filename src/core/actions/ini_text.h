#pragma once
// The small INI writer: sets a key in the text of an INI file the way the INI calls of the
// original platform do, keeping every other line as it is.

#include <string>
#include <string_view>

namespace bramble {

// Sets `key` of `section` to `value` in `text`. The key's line is replaced where the section
// has it (sections and keys compare with ASCII letters folded); otherwise the key is added at the
// end of the section, or the section is added at the end of the text. Lines end in CR LF.
std::string SetIniValue(std::string_view text, std::string_view section, std::string_view key,
                        std::string_view value);

}  // namespace bramble
