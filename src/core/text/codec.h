#pragma once
// The one codec between our UTF-8 strings and the UTF-16LE files of the design.
//
// Inside the program a text is UTF-8 bytes and a path is whatever bytes the file system gave.
// A byte that is not part of valid UTF-8 becomes the lone surrogate U+DC00 + byte on the way
// to UTF-16, and such a surrogate turns back into the byte on the way back, so any byte string
// survives UTF-8 -> UTF-16 -> UTF-8 unchanged.

#include <string>
#include <string_view>

namespace bramble::text {

std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);

// A path placed into a TAB-separated record: like Utf8ToUtf16, but TAB, CR and LF also become
// U+DC09, U+DC0D and U+DC0A so that the record keeps its fields. Utf16ToUtf8 reverses it.
std::u16string RecordFieldToUtf16(std::string_view utf8);
// RecordFieldToUtf16, appended to `out`.
void AppendRecordFieldUtf16(std::u16string& out, std::string_view utf8);

// Raw little-endian bytes of UTF-16 code units, without a byte-order mark.
std::string Utf16ToLeBytes(std::u16string_view utf16);

enum class ByteOrderMark { kKeep, kSkip };

// Code units of UTF-16LE bytes. With kSkip a leading U+FEFF is dropped; with kKeep it stays a
// character of the text. A last odd byte cannot form a unit and is dropped.
std::u16string LeBytesToUtf16(std::string_view bytes, ByteOrderMark bom = ByteOrderMark::kKeep);

// Shorthands for the common edges: UTF-8 text <-> UTF-16LE file bytes.
std::string Utf8ToUtf16Le(std::string_view utf8);
std::string Utf16LeToUtf8(std::string_view bytes, ByteOrderMark bom = ByteOrderMark::kKeep);

}  // namespace bramble::text
