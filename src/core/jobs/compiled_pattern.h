#pragma once
// One pattern compiled by PCRE2 and the match rule shared by MatchRegExp and TPatternCache, so
// that cached and uncached tests cannot differ. Internal to the masks.

#include <memory>
#include <string_view>

struct pcre2_real_code_8;
struct pcre2_real_match_data_8;

namespace bramble {

// Scratch space of a match, made at first use. Reusing it across tests saves PCRE2 allocations.
class TMatchData {
 private:
  friend class TCompiledPattern;
  pcre2_real_match_data_8* Get();

  struct Free {
    void operator()(pcre2_real_match_data_8* data) const noexcept;
  };
  std::unique_ptr<pcre2_real_match_data_8, Free> data_;
};

enum class PatternJit { kOff, kOn };

class TCompiledPattern {
 public:
  // A pattern that does not compile gives an object that never matches.
  explicit TCompiledPattern(std::string_view pattern, PatternJit jit = PatternJit::kOff);

  bool Compiled() const { return code_ != nullptr; }

  // True when the leftmost match in `subject` ends at the end of `subject`.
  bool MatchesAtEnd(std::string_view subject, TMatchData& scratch) const;

 private:
  int AnswerOfEitherEngine(std::string_view text, pcre2_real_match_data_8* data) const;

  struct Free {
    void operator()(pcre2_real_code_8* code) const noexcept;
  };
  std::unique_ptr<pcre2_real_code_8, Free> code_;
  // ".*", the pattern of the mask "*" and of "*.*" that most jobs keep: with the dot matching line
  // breaks too, its leftmost match is always the whole subject.
  bool matches_everything_ = false;
};

}  // namespace bramble
