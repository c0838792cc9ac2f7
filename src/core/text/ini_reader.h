#pragma once
// Reading INI text (Internet-shortcut files, logger.ini) the way the INI calls of the original
// platform read it. The reader keeps no state outside the call, so threads may read at the same
// time, and a line may be as long as the text.

#include <functional>
#include <string_view>

namespace bramble {

using IniValueVisitor =
    std::function<void(std::string_view section, std::string_view key, std::string_view value)>;

// Calls `visit` for every "key=value" line of `text` that stands in a section, in the order of the
// text. Lines end in LF; blanks (a CR too) around names and values are dropped. A line starting
// with ";" or "#" is a comment; anywhere else ";" and "#" belong to the value, as a path may hold
// them. "[name]" starts a section; a "[" line without "]" starts none, so keys under it are not
// visited until the next section. The text ends at its first NUL byte; a UTF-8 byte-order mark
// at the start is skipped.
void ForEachIniValue(std::string_view text, const IniValueVisitor& visit);

// Section and key names compare with the ASCII letters folded.
bool SameIniName(std::string_view a, std::string_view b);

}  // namespace bramble
