// The UTF-8 / UTF-16 codec in both directions. Any byte string survives UTF-8 -> UTF-16 -> UTF-8,
// as a plain text and as a record field; UTF-16LE bytes survive a trip through code units.

#include <string>

#include "core/text/codec.h"
#include "fuzz_support.h"

using namespace bramble::text;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes = bramble::fuzz::AsText(data, size);

  if (Utf16ToUtf8(Utf8ToUtf16(bytes)) != bytes) bramble::fuzz::Broken("UTF-8 round trip");
  if (Utf16ToUtf8(RecordFieldToUtf16(bytes)) != bytes)
    bramble::fuzz::Broken("record field round trip");
  const std::u16string field = RecordFieldToUtf16(bytes);
  if (field.find_first_of(u"\t\r\n") != std::u16string::npos) {
    bramble::fuzz::Broken("a record field keeps a TAB, CR or LF");
  }

  // The same bytes read as UTF-16LE units, which may hold lone surrogates of every kind.
  const std::u16string units = LeBytesToUtf16(bytes);
  if (Utf16ToLeBytes(units) != bytes.substr(0, bytes.size() & ~std::size_t{1})) {
    bramble::fuzz::Broken("UTF-16LE bytes round trip");
  }
  const std::string utf8 = Utf16ToUtf8(units);
  (void)Utf16LeToUtf8(bytes, ByteOrderMark::kSkip);
  if (Utf8ToUtf16Le(utf8).size() % 2 != 0) bramble::fuzz::Broken("odd UTF-16LE output");
  return 0;
}
