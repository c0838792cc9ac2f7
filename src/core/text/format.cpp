/*
 * Fills a format text from typed arguments in one pass. Run copies the literal text and hands each
 * '%' to FillPlaceholder, which parses the placeholder, takes its argument, checks that the kind
 * matches the type, converts it and pads it. The read position, the offset of the current '%' and
 * the next argument index are the Formatter's only state. Each error goes through Fail, which
 * throws FormatError naming that offset; TryFormat turns that into an empty result.
 */
#include "core/text/format.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <optional>

#include "core/text/float_text.h"

namespace bramble::text {
namespace {

constexpr int kDefaultFixedDecimals = 2;
constexpr int kDefaultSignificantDigits = 15;

// One parsed placeholder; FieldSize has already limited width and precision to kMaxFieldSize.
struct Placeholder {
  bool left_justify = false;
  int width = -1;      // -1: none
  int precision = -1;  // -1: none
  char type = '\0';    // lower case
};

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

char ToLowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsKnownType(char type) {
  return std::string_view("duxefgns").find(type) != std::string_view::npos;
}

FormatArg::Kind KindForType(char type) {
  switch (type) {
    case 'd':
    case 'u':
    case 'x':
      return FormatArg::Kind::kInteger;
    case 's':
      return FormatArg::Kind::kText;
    default:
      return FormatArg::Kind::kFloating;
  }
}

std::string KindName(FormatArg::Kind kind) {
  switch (kind) {
    case FormatArg::Kind::kInteger:
      return "an integer";
    case FormatArg::Kind::kFloating:
      return "a floating-point number";
    case FormatArg::Kind::kText:
      return "a text";
  }
  return "an unknown value";
}

// Printable ASCII is shown quoted and any other byte by its number, so a control byte is not put
// raw into the message.
std::string ShowChar(char c) {
  if (c >= ' ' && c < 0x7F) return std::string("'") + c + "'";
  return "byte " + std::to_string(static_cast<unsigned char>(c));
}

// Bytes of the character at the start of `text`: a whole UTF-8 sequence, or one byte when the
// bytes there are not one (such a byte counts as a character of its own).
size_t CharacterLength(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  size_t length = 1;
  if ((lead & 0xE0) == 0xC0) {
    length = 2;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
  }
  // A lead byte whose sequence is cut off by the end, or whose following bytes are not all
  // 10xxxxxx, counts as one character: "\xC3A" yields 1, "\xC3\xA9" yields 2.
  if (length > text.size()) return 1;
  for (size_t i = 1; i < length; ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return 1;
  }
  return length;
}

// The first `limit` characters of `text` (all of it for a negative limit) and their count.
std::string_view CharacterPrefix(std::string_view text, int limit, int& count) {
  size_t end = 0;
  count = 0;
  // The count is returned as well, so the caller pads by characters; with no limit it counts the
  // whole text.
  while (end < text.size() && (limit < 0 || count < limit)) {
    end += CharacterLength(text.substr(end));
    ++count;
  }
  return text.substr(0, end);
}

std::string UnsignedDigits(std::uint64_t value, int base, int minimum_digits) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, base);
  std::string digits(buffer, result.ptr);
  // std::to_chars writes hex digits in lower case; the format wants upper case.
  for (char& c : digits) {
    if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
  }
  // A minimum of -1 (no precision) pads nothing.
  if (static_cast<int>(digits.size()) < minimum_digits) {
    digits.insert(0, static_cast<size_t>(minimum_digits) - digits.size(), '0');
  }
  return digits;
}

std::string IntegerText(const FormatArg& arg, char type, int precision) {
  // The argument's 64 bits read as unsigned: -1 gives "FFFFFFFFFFFFFFFF" for %x and
  // 18446744073709551615 for %u.
  const auto bits = static_cast<std::uint64_t>(arg.integer());
  if (type == 'x') return UnsignedDigits(bits, 16, precision);
  // An unsigned argument above INT64_MAX is stored negative; IsUnsigned makes %d print it as the
  // unsigned value.
  if (type == 'u' || arg.IsUnsigned() || arg.integer() >= 0) {
    return UnsignedDigits(bits, 10, precision);
  }
  // Negating in unsigned arithmetic gives the magnitude even for INT64_MIN; the zero padding goes
  // after the sign, so -5 with precision 3 is "-005".
  return "-" + UnsignedDigits(0 - bits, 10, precision);
}

std::string FloatingText(double value, char type, int precision, char decimal_separator) {
  switch (type) {
    case 'e':
      return ExponentText(value, precision < 0 ? kDefaultSignificantDigits : precision,
                          decimal_separator);
    case 'g':
      return GeneralText(value, precision < 0 ? kDefaultSignificantDigits : precision,
                         decimal_separator);
    default: {
      // %n groups with ',' unless that is the decimal separator, then with '.'; %f does not group.
      const char thousands = type != 'n' ? '\0' : decimal_separator == ',' ? '.' : ',';
      return FixedText(value, precision < 0 ? kDefaultFixedDecimals : precision, decimal_separator,
                       thousands);
    }
  }
}

class Formatter {
 public:
  Formatter(std::string_view format, std::span<const FormatArg> args, char decimal_separator)
      : format_(format), args_(args), decimal_separator_(decimal_separator) {}

  std::string Run() {
    std::string out;
    while (pos_ < format_.size()) {
      const size_t percent = format_.find('%', pos_);
      if (percent == std::string_view::npos) {
        out.append(format_.substr(pos_));
        break;
      }
      out.append(format_.substr(pos_, percent - pos_));
      // Error messages report the offset of this '%'.
      placeholder_start_ = percent;
      pos_ = percent + 1;
      // Peek throws when the text ends right after the '%'.
      if (Peek() == '%') {
        out.push_back('%');
        ++pos_;
      } else {
        out += FillPlaceholder();
      }
    }
    return out;
  }

 private:
  [[noreturn]] void Fail(const std::string& what) const {
    throw FormatError("Invalid format \"" + std::string(format_) + "\" at offset " +
                      std::to_string(placeholder_start_) + ": " + what);
  }

  std::string PlaceholderText() const {
    return "\"" + std::string(format_.substr(placeholder_start_, pos_ - placeholder_start_)) + "\"";
  }

  char Peek() const {
    if (pos_ >= format_.size()) Fail("the format ends inside a placeholder");
    return format_[pos_];
  }

  const FormatArg& TakeArgument() {
    if (next_arg_ >= args_.size()) {
      Fail("there is no argument " + std::to_string(next_arg_) + " for " + PlaceholderText() +
           " (arguments given: " + std::to_string(args_.size()) + ")");
    }
    // The post-increment means the next placeholder without an index takes the following argument.
    return args_[next_arg_++];
  }

  // Digits or "*" (an integer argument); nothing when neither stands here. Large numbers are
  // held at INT_MAX so that the callers' range checks catch them.
  std::optional<std::int64_t> ReadNumber() {
    if (Peek() == '*') {
      ++pos_;
      const FormatArg& arg = TakeArgument();
      if (arg.kind() != FormatArg::Kind::kInteger) {
        Fail("\"*\" needs an integer, but argument " + std::to_string(next_arg_ - 1) + " is " +
             KindName(arg.kind()));
      }
      // An unsigned value above INT64_MAX is stored negative; INT_MAX keeps it from meaning "none"
      // and lets FieldSize reject it. A signed negative value stays negative.
      return arg.IsUnsigned() && arg.integer() < 0 ? INT_MAX : arg.integer();
    }
    if (!IsDigit(Peek())) return std::nullopt;
    std::int64_t value = 0;
    while (IsDigit(Peek())) {
      // Clamped at every digit so a long run cannot overflow: "99999999999" reads as INT_MAX and
      // then fails in FieldSize or SelectArgument.
      value = std::min<std::int64_t>(value * 10 + (format_[pos_] - '0'), INT_MAX);
      ++pos_;
    }
    return value;
  }

  int FieldSize(std::int64_t value, const char* what) const {
    if (value > kMaxFieldSize) {
      Fail(std::string("the ") + what + " " + std::to_string(value) + " is above " +
           std::to_string(kMaxFieldSize));
    }
    // Only "*" can give a negative value, and it means none.
    return value < 0 ? -1 : static_cast<int>(value);
  }

  void SelectArgument(std::int64_t index) {
    if (index < 0 || index >= static_cast<std::int64_t>(args_.size())) {
      Fail("the index " + std::to_string(index) +
           " is out of range (arguments given: " + std::to_string(args_.size()) + ")");
    }
    // Since TakeArgument advances past this index, later placeholders go on from the argument
    // after it.
    next_arg_ = static_cast<size_t>(index);
  }

  Placeholder ReadPlaceholder() {
    Placeholder placeholder;
    // The first number is an index only when ':' follows, and then a '-' and a width may still
    // come. Otherwise it is the width itself and no '-' may follow, so "%5-d" fails as an unknown
    // conversion.
    std::optional<std::int64_t> width = ReadNumber();
    if (width && Peek() == ':') {
      ++pos_;
      SelectArgument(*width);
      width.reset();
    }
    if (!width) {
      if (Peek() == '-') {
        placeholder.left_justify = true;
        ++pos_;
      }
      width = ReadNumber();
    }
    if (width) placeholder.width = FieldSize(*width, "width");
    if (Peek() == '.') {
      ++pos_;
      // A '.' with no digits means precision 0, so "%.f" prints no decimals.
      placeholder.precision = FieldSize(ReadNumber().value_or(0), "precision");
    }
    // The type is lowered for the checks, while the error message shows the character as written.
    placeholder.type = ToLowerAscii(Peek());
    if (!IsKnownType(placeholder.type)) Fail("unknown conversion " + ShowChar(Peek()));
    ++pos_;
    return placeholder;
  }

  std::string FillPlaceholder() {
    const Placeholder placeholder = ReadPlaceholder();
    const FormatArg& arg = TakeArgument();
    const FormatArg::Kind wanted = KindForType(placeholder.type);
    // Kinds must match exactly: an integer is not widened for %f, nor is a number turned into text
    // for %s.
    if (arg.kind() != wanted) {
      Fail(PlaceholderText() + " needs " + KindName(wanted) + ", but argument " +
           std::to_string(next_arg_ - 1) + " is " + KindName(arg.kind()));
    }

    std::string text;
    int characters = 0;
    switch (wanted) {
      case FormatArg::Kind::kText:
        text = CharacterPrefix(arg.text(), placeholder.precision, characters);
        break;
      case FormatArg::Kind::kInteger:
        text = IntegerText(arg, placeholder.type, placeholder.precision);
        // Number texts consist of single-byte chars, so their byte length is their width in
        // characters.
        characters = static_cast<int>(text.size());
        break;
      case FormatArg::Kind::kFloating:
        text = FloatingText(arg.floating(), placeholder.type, placeholder.precision,
                            decimal_separator_);
        characters = static_cast<int>(text.size());
        break;
    }
    if (placeholder.width > characters) {
      const auto blanks = static_cast<size_t>(placeholder.width - characters);
      // Blanks go after the text for '-' and before it otherwise: "%-5d" with 42 gives "42   ".
      text.insert(placeholder.left_justify ? text.size() : 0, blanks, ' ');
    }
    return text;
  }

  // These view the caller's format and arguments; FormatChecked runs the Formatter within its own
  // call, so they stay valid.
  std::string_view format_;
  std::span<const FormatArg> args_;
  char decimal_separator_;
  size_t pos_ = 0;
  size_t placeholder_start_ = 0;
  size_t next_arg_ = 0;
};

}  // namespace

std::string FormatChecked(std::string_view format, std::span<const FormatArg> args,
                          char decimal_separator) {
  return Formatter(format, args, decimal_separator).Run();
}

std::optional<std::string> TryFormat(std::string_view format, std::span<const FormatArg> args,
                                     char decimal_separator) {
  try {
    return FormatChecked(format, args, decimal_separator);
  } catch (const FormatError&) {
    return std::nullopt;
  }
}

}  // namespace bramble::text
