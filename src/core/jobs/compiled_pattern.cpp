#include "core/jobs/compiled_pattern.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>
#include <cstdint>
#include <new>
#include <string>

#include "core/text/codec.h"

namespace bramble {
namespace {

// Any line-break convention (it matters only to "^" and "$"); DOTALL so that "*" and "?" of a
// mask also match the line breaks that Linux names may hold.
constexpr std::uint32_t kCompileOptions = PCRE2_UTF | PCRE2_MATCH_INVALID_UTF | PCRE2_DOTALL;

// PCRE2 matches no byte that is outside valid UTF-8: such a byte would stop "*" short of the end,
// yet Linux names may hold any byte. The codec turns each such byte into the lone surrogate
// U+DC00+byte; here it becomes the private-use character U+10FF00+byte instead, which PCRE2 takes
// as one ordinary character. Patterns get the same treatment, so a mask that names such a file
// compiles and matches it. (PCRE2 10.42's JIT and interpreter also disagree on such bytes.)
constexpr char16_t kStandInHighSurrogate = 0xDBFF;
constexpr char16_t kStandInLowSurrogateBase = 0xDF00;
constexpr char16_t kEscapedByteBase = 0xDC00;

bool IsHighSurrogate(char16_t unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLowSurrogate(char16_t unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

bool IsAscii(std::string_view bytes) {
  return std::all_of(bytes.begin(), bytes.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string WithStandIns(std::string_view bytes) {
  const std::u16string units = text::Utf8ToUtf16(bytes);
  std::u16string out;
  out.reserve(units.size() + 8);
  for (size_t i = 0; i < units.size(); ++i) {
    const char16_t unit = units[i];
    if (IsHighSurrogate(unit) && i + 1 < units.size()) {
      out.push_back(unit);  // a character above U+FFFF: the pair stays as it is
      out.push_back(units[++i]);
    } else if (IsLowSurrogate(unit)) {
      out.push_back(kStandInHighSurrogate);
      out.push_back(static_cast<char16_t>(kStandInLowSurrogateBase + (unit - kEscapedByteBase)));
    } else {
      out.push_back(unit);
    }
  }
  return text::Utf16ToUtf8(out);
}

// `bytes` as text PCRE2 can match character by character; `storage` keeps a converted copy.
std::string_view Matchable(std::string_view bytes, std::string& storage) {
  if (IsAscii(bytes)) return bytes;
  storage = WithStandIns(bytes);
  return storage;
}

// PCRE2 refuses a null pointer even for empty text.
PCRE2_SPTR Units(std::string_view text) {
  static constexpr char kEmpty[] = "";
  return reinterpret_cast<PCRE2_SPTR>(text.data() != nullptr ? text.data() : kEmpty);
}

struct CompileContextFree {
  void operator()(pcre2_compile_context* context) const noexcept {
    pcre2_compile_context_free(context);
  }
};

// Built once and only read afterwards (pcre2_compile does not change it), so every thread may
// compile with it.
pcre2_compile_context* CompileContext() {
  static const std::unique_ptr<pcre2_compile_context, CompileContextFree> context = [] {
    std::unique_ptr<pcre2_compile_context, CompileContextFree> made(
        pcre2_compile_context_create(nullptr));
    if (made) pcre2_set_newline(made.get(), PCRE2_NEWLINE_ANY);
    return made;
  }();
  return context.get();
}

bool IsLimitError(int result) {
  return result == PCRE2_ERROR_JIT_STACKLIMIT || result == PCRE2_ERROR_MATCHLIMIT ||
         result == PCRE2_ERROR_DEPTHLIMIT || result == PCRE2_ERROR_HEAPLIMIT ||
         result == PCRE2_ERROR_NOMEMORY;
}

bool HasJitCode(const pcre2_code* code) {
  std::size_t jit_size = 0;
  return pcre2_pattern_info(code, PCRE2_INFO_JITSIZE, &jit_size) == 0 && jit_size > 0;
}

}  // namespace

void TMatchData::Free::operator()(pcre2_real_match_data_8* data) const noexcept {
  pcre2_match_data_free(data);
}

// Only the overall match is read, so one offset pair is enough whatever groups a pattern has.
pcre2_match_data* TMatchData::Get() {
  if (!data_) data_.reset(pcre2_match_data_create(1, nullptr));
  if (!data_) throw std::bad_alloc();
  return data_.get();
}

void TCompiledPattern::Free::operator()(pcre2_real_code_8* code) const noexcept {
  pcre2_code_free(code);
}

TCompiledPattern::TCompiledPattern(std::string_view pattern, PatternJit jit)
    : matches_everything_(pattern == ".*") {
  std::string storage;
  const std::string_view text = Matchable(pattern, storage);
  int error = 0;
  PCRE2_SIZE error_offset = 0;
  code_.reset(pcre2_compile(Units(text), text.size(), kCompileOptions, &error, &error_offset,
                            CompileContext()));
  // Without JIT code pcre2_match interprets the pattern, with the same result.
  if (code_ && jit == PatternJit::kOn) pcre2_jit_compile(code_.get(), PCRE2_JIT_COMPLETE);
}

bool TCompiledPattern::MatchesAtEnd(std::string_view subject, TMatchData& scratch) const {
  if (!code_) return false;
  if (matches_everything_) return true;
  std::string storage;
  const std::string_view text = Matchable(subject, storage);
  pcre2_match_data* data = scratch.Get();
  const int result = AnswerOfEitherEngine(text, data);
  // 0 means a match whose groups did not fit; the overall match is still there.
  if (result < 0) return false;
  return pcre2_get_ovector_pointer(data)[1] == text.size();
}

// The JIT and the interpreter count their limits differently, so a pattern that backtracks a lot
// can exhaust one and not the other. Where one gives up, the other decides: the answer is the
// JIT's if it gives one and the interpreter's otherwise, whichever engine this pattern uses.
int TCompiledPattern::AnswerOfEitherEngine(std::string_view text, pcre2_match_data* data) const {
  int result = pcre2_match(code_.get(), Units(text), text.size(), 0, 0, data, nullptr);
  if (!IsLimitError(result)) return result;
  if (HasJitCode(code_.get())) {
    return pcre2_match(code_.get(), Units(text), text.size(), 0, PCRE2_NO_JIT, data, nullptr);
  }
  const std::unique_ptr<pcre2_code, Free> jit(pcre2_code_copy(code_.get()));
  if (jit && pcre2_jit_compile(jit.get(), PCRE2_JIT_COMPLETE) == 0) {
    const int jit_result = pcre2_match(jit.get(), Units(text), text.size(), 0, 0, data, nullptr);
    if (!IsLimitError(jit_result)) result = jit_result;
  }
  return result;
}

}  // namespace bramble
