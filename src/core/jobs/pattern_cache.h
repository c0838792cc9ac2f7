#pragma once
// The compiled patterns of one job: the walk tests every path against the same few patterns, so
// each is compiled once (with JIT code) instead of once per test. Results are exactly those of
// MatchRegExp.
//
// Threading: not synchronised; one thread uses a cache at a time. A job's lists do not change while
// it runs and only its worker tests paths then; between runs the main thread may Clear it.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/jobs/compiled_pattern.h"

namespace bramble {

class TPatternCache {
 public:
  TPatternCache() = default;
  TPatternCache(const TPatternCache&) = delete;
  TPatternCache& operator=(const TPatternCache&) = delete;
  TPatternCache(TPatternCache&&) noexcept = default;
  TPatternCache& operator=(TPatternCache&&) noexcept = default;

  // Same result as MatchRegExp(pattern, subject). A pattern that does not compile is remembered
  // as such and never matches. No exception leaves it.
  bool Match(std::string_view pattern, std::string_view subject) noexcept;

  // Entries are keyed by pattern text, so a rebuilt pattern list never meets a stale entry; Clear
  // only frees the patterns a job no longer uses.
  void Clear() noexcept { patterns_.clear(); }
  std::size_t size() const noexcept { return patterns_.size(); }

 private:
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept {
      return std::hash<std::string_view>{}(text);
    }
  };

  std::unordered_map<std::string, TCompiledPattern, TextHash, std::equal_to<>> patterns_;
  TMatchData scratch_;
};

}  // namespace bramble
