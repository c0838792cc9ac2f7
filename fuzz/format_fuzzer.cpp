// The checked formatter with the format text of a language file: any text either formats or is
// refused with FormatError, never read past its arguments.

#include <array>
#include <cstdint>
#include <limits>
#include <string>

#include "core/text/format.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view format = bramble::fuzz::AsText(data, size);
  static const std::string name = "Folder \xc3\xa4\xe2\x82\xac/file.txt";
  static const std::array<bramble::text::FormatArg, 8> args{
      bramble::text::FormatArg(42),
      bramble::text::FormatArg(std::numeric_limits<std::int64_t>::min()),
      bramble::text::FormatArg(std::numeric_limits<std::uint64_t>::max()),
      bramble::text::FormatArg(-1234567.891),
      bramble::text::FormatArg(name),
      bramble::text::FormatArg(-7),
      bramble::text::FormatArg(std::numeric_limits<double>::infinity()),
      bramble::text::FormatArg("")};
  (void)bramble::text::TryFormat(format, args, '.');
  (void)bramble::text::TryFormat(format, args, ',');
  (void)bramble::text::TryFormat(format, std::span<const bramble::text::FormatArg>(), '.');
  return 0;
}
