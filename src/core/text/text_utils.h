#pragma once
// Small text helpers shared by the scan engine and the logs.

#include <string>
#include <string_view>

namespace bramble {

// Only a-z become A-Z; every other byte stays, so UTF-8 sequences pass unchanged. File names and
// extensions are compared after this, as the engine folds the ASCII letters only.
std::string UpperCaseAscii(std::string_view text);
// The same text when ASCII letters are folded; other bytes compare exactly.
bool SameTextAscii(std::string_view a, std::string_view b);

// `text` with every `character` replaced by `replacement`.
std::string ReplaceChar(std::string_view text, char character, char replacement);

// The name of part `part` of a log file: ".N" goes in front of the extension, and in front of
// ".v214" when the name without its extension ends in it ("x.v214.log" -> "x.2.v214.log",
// "x.log" -> "x.2.log", "x" -> "x.2"). Only the last path component's dots count.
std::string LogPartFileName(std::string_view log_file_name, int part);

}  // namespace bramble
