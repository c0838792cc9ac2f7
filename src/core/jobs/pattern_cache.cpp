/*
 * Compiles each pattern text once, on its first lookup, and reuses it for every later match.
 */
#include "core/jobs/pattern_cache.h"

namespace bramble {

bool TPatternCache::Match(std::string_view pattern, std::string_view subject) noexcept {
  try {
    auto found = patterns_.find(pattern);
    if (found == patterns_.end()) {
      found =
          patterns_.emplace(std::string(pattern), TCompiledPattern(pattern, PatternJit::kOn)).first;
    }
    // Every match reuses the one scratch buffer.
    return found->second.MatchesAtEnd(subject, scratch_);
  } catch (...) {
    return false;
  }
}

}  // namespace bramble
