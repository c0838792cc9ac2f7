// A language file, loaded as the language menu loads it.

#include <string>

#include "core/text/language.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& path = bramble::fuzz::BytesAsFile(bramble::fuzz::AsText(data, size));
  if (!bramble::LoadLanguageFile(path)) bramble::fuzz::Broken("the language file is not there");
  (void)bramble::LanguageText(0);
  (void)bramble::LanguageText(bramble::kLanguageTextCount - 1);
  bramble::ResetLanguageToBuiltIn();
  return 0;
}
