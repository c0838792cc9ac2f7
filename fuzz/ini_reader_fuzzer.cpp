// The INI reader under .url files and logger.ini: no value or name holds a line feed.

#include <string_view>

#include "core/text/ini_reader.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  bramble::ForEachIniValue(bramble::fuzz::AsText(data, size), [](std::string_view section,
                                                                 std::string_view key,
                                                                 std::string_view value) {
    if (section.find('\n') != std::string_view::npos || key.find('\n') != std::string_view::npos ||
        value.find('\n') != std::string_view::npos) {
      bramble::fuzz::Broken("a line feed inside a name or value");
    }
    (void)bramble::SameIniName(section, key);
  });
  return 0;
}
