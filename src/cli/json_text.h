#pragma once
// JSON strings that keep every byte: a byte that is not UTF-8 travels as the lone surrogate
// escape \udc80 + byte (a "surrogateescape" reading), which a standard JSON reader refuses.

#include <string>
#include <string_view>

namespace bramble {

// `text` as a JSON string, quotes included; a byte that is not UTF-8 is written as \udc80 + byte.
std::string JsonString(std::string_view text);

// JSON text in which every lone \udc80..\udcff escape has become a mark a standard reader takes:
// "\u0000\u00XX" for the byte XX, and every real \u0000 "\u0000\u0030". A raw NUL cannot stand
// in a JSON string, so after reading, each NUL in a string starts a mark.
std::string MarkByteEscapes(std::string_view json);
// A string read from marked JSON text with its marks turned back into the bytes and NULs.
std::string BytesFromMarks(std::string_view text);

}  // namespace bramble
