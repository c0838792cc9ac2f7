// A .url Internet shortcut: "EXISTING\0VALUE", split at the last NUL. The existing text is read,
// then written over as the system writes its own shortcuts, with VALUE (a name when empty) as link
// and moved file; the keys read back as written, whatever the value (a value with a line break is
// refused).

#include <string>

#include "core/actions/internet_shortcut.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes = bramble::fuzz::AsText(data, size);
  // The existing file may hold NUL bytes; the value after the last one cannot.
  const std::size_t nul = bytes.rfind('\0');
  const std::string_view existing = bytes.substr(0, nul);
  std::string_view value =
      nul == std::string_view::npos ? std::string_view() : bytes.substr(nul + 1);
  // A moved file always has a name.
  if (value.empty()) value = "moved file.txt";
  const bramble::TInternetShortcut read = bramble::ParseInternetShortcut(existing);
  const bramble::TShortcutLinkRules rules{false, true, "/archive", "http://files.example.invalid"};
  (void)bramble::ShortcutMovedPath(read, rules);

  const bramble::TInternetShortcut mine{
      std::string(value), std::string(bramble::kShortcutProgramMark), std::string(value)};
  std::string text;
  const bool written = bramble::InternetShortcutText(mine, existing, text);
  if (written != (value.find_first_of("\r\n") == std::string_view::npos)) {
    bramble::fuzz::Broken("a shortcut refused for the wrong reason");
  }
  if (!written) return 0;
  const bramble::TInternetShortcut back = bramble::ParseInternetShortcut(text);
  if (back.URL != mine.URL || back.Program != mine.Program || back.MovedFile != mine.MovedFile) {
    bramble::fuzz::Broken("a written shortcut reads back different");
  }
  return 0;
}
