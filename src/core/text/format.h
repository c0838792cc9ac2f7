#pragma once
// The checked formatter for the Delphi-style format texts of language files.
//
// A placeholder is %[index:][-][width][.precision]type, "%%" gives "%". Types (either case):
//   d  integer in decimal; precision = minimum digits, zero padded after the sign
//   u  integer as unsigned 64-bit decimal
//   x  integer as unsigned 64-bit upper-case hex; precision as for d
//   f  fixed decimals (default 2)          n  as f with thousands separators
//   e  "d.ddd...E+ddd", precision = significant digits (default 15)
//   g  the shorter of fixed and scientific, precision = significant digits (default 15)
//   s  text; precision = maximum characters
// Width pads with blanks on the left, or on the right after "-"; width and text precision count
// UTF-8 characters. The index (0-based) picks the argument; later placeholders go on from the one
// after it. "*" as index, width or precision takes the next argument, which must be an integer; a
// negative "*" width means no padding, a negative "*" precision means none was given.
//
// Language files are edited by users, so a format that does not fit its arguments is an error,
// never a read past them: a missing argument, a kind the type does not take (d given a text or a
// double, f given an integer or a text, s given a number), an unknown type, a format ending inside
// a placeholder, an index out of range, a width or precision above kMaxFieldSize. Unused
// arguments are fine.

#include <array>
#include <concepts>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

namespace bramble::text {

inline constexpr int kMaxFieldSize = 4096;

class FormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

template <typename T>
concept FormatInteger = std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, char> &&
                        !std::same_as<T, wchar_t> && !std::same_as<T, char8_t> &&
                        !std::same_as<T, char16_t> && !std::same_as<T, char32_t>;

// One typed argument. A text argument views its characters: they must outlive the formatting.
class FormatArg {
 public:
  enum class Kind { kInteger, kFloating, kText };

  template <FormatInteger T>
  FormatArg(T value)
      : kind_(Kind::kInteger),
        integer_(static_cast<std::int64_t>(value)),
        unsigned_(std::is_unsigned_v<T>) {}
  template <std::floating_point T>
  FormatArg(T value) : kind_(Kind::kFloating), floating_(static_cast<double>(value)) {}
  FormatArg(std::string_view text) : kind_(Kind::kText), text_(text) {}
  FormatArg(const std::string& text) : kind_(Kind::kText), text_(text) {}
  FormatArg(const char* text)
      : kind_(Kind::kText), text_(text != nullptr ? std::string_view(text) : std::string_view()) {}
  // A temporary string would be gone before it is formatted; a char or bool is no number.
  FormatArg(std::string&&) = delete;
  FormatArg(char) = delete;
  FormatArg(bool) = delete;

  Kind kind() const { return kind_; }
  // The integer's bits; IsUnsigned() tells how %d reads them.
  std::int64_t integer() const { return integer_; }
  bool IsUnsigned() const { return unsigned_; }
  double floating() const { return floating_; }
  std::string_view text() const { return text_; }

 private:
  Kind kind_;
  std::int64_t integer_ = 0;
  bool unsigned_ = false;
  double floating_ = 0;
  std::string_view text_;
};

// Fills `format` from `args`; throws FormatError when they do not fit. %n groups thousands with
// "," or, when the decimal separator is ",", with ".".
std::string FormatChecked(std::string_view format, std::span<const FormatArg> args,
                          char decimal_separator = '.');

// As FormatChecked, but nothing when the format does not fit, so a caller can fall back to its
// built-in text.
std::optional<std::string> TryFormat(std::string_view format, std::span<const FormatArg> args,
                                     char decimal_separator = '.');

// Typed arguments for FormatChecked and TryFormat. Texts are viewed, not copied, so a temporary
// std::string is refused here; Format() below takes one.
template <typename... Args>
std::array<FormatArg, sizeof...(Args)> MakeFormatArgs(Args&&... args) {
  static_assert(!((std::is_same_v<std::remove_cvref_t<Args>, std::string> &&
                   !std::is_lvalue_reference_v<Args>) ||
                  ...),
                "keep the string in a variable; the arguments only view it");
  return {FormatArg(args)...};
}

// Format("Moved: %d", count): FormatChecked with the arguments given in place.
template <typename... Args>
std::string Format(std::string_view format, const Args&... args) {
  const std::array<FormatArg, sizeof...(Args)> packed{FormatArg(args)...};
  return FormatChecked(format, packed);
}

}  // namespace bramble::text
