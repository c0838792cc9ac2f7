#pragma once
// One line of TAB-separated fields for scripts. A field keeps its bytes (a file name that is not
// UTF-8 stays the name it is on disk); only a backslash, TAB, CR or LF inside a field is written
// as \\, \t, \r or \n, so that every record stays one line with one TAB between fields.

#include <string>
#include <string_view>
#include <vector>

namespace bramble {

std::string EscapedField(std::string_view field);
// The start of `text` for an error line, cut between two characters with "..." where it was
// cut: a bad value may be of any size.
std::string TextPiece(std::string_view text, std::size_t most = 64);
std::string FieldLine(const std::vector<std::string>& fields);

}  // namespace bramble
