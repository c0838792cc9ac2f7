// A file mask made into its pattern and matched against a path: "MASK\0PATH". The pattern cache
// gives the same answer as a fresh match.

#include <string>

#include "core/jobs/masks.h"
#include "core/jobs/pattern_cache.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto [mask, path] = bramble::fuzz::SplitAtNul(bramble::fuzz::AsText(data, size));
  const std::string pattern = bramble::MaskToRegExp(mask);
  const bool matched = bramble::MatchRegExp(pattern, path);
  bramble::TPatternCache cache;
  if (cache.Match(pattern, path) != matched) bramble::fuzz::Broken("the cache disagrees");
  (void)bramble::ToFolderEntry(std::string(mask));
  return 0;
}
