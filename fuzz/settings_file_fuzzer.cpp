// The settings file: its text parsed (and its entries surviving a save and a load), and the file
// loaded as the service loads it, every value with its fallbacks.

#include <unistd.h>

#include <string>

#include "core/settings/settings_store.h"
#include "core/settings/settings_text.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes = bramble::fuzz::AsText(data, size);
  const bramble::SettingsText text = bramble::SettingsText::Parse(bytes);
  const bramble::SettingsText again = bramble::SettingsText::Parse(text.Serialize());
  if (again.entries() != text.entries())
    bramble::fuzz::Broken("settings change in a save and load");

  const bramble::SettingsLocation location{bramble::fuzz::BytesAsFile(bytes), geteuid()};
  (void)bramble::ReadStartLogger(location);
  (void)bramble::LoadSettings(bramble::ProgramKind::kService, location, "/nonexistent/");
  return 0;
}
