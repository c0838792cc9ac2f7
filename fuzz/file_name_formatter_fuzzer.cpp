// A destination formatter typed by a user, expanded for a fixed file.

#include <string>

#include "core/naming/file_name_formatter.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view formatter = bramble::fuzz::AsText(data, size);
  const std::string path = bramble::ExpandFileNameFormatter(
      "/srv/logs/", "/archive/", "/archive/app/2026/report.final.log", formatter);
  (void)bramble::IsBadFormattedPath(path);
  (void)bramble::ExpandFileNameFormatter("", "", "", formatter);
  return 0;
}
