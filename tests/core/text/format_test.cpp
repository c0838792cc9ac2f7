/*
 * Checks the printf-like formatter. FormatChecked fills a format from a list of typed FormatArg
 * values with a chosen decimal separator and throws FormatError on any mismatch. TryFormat reports
 * the same mismatches as an empty optional, and Format takes the arguments directly. FormatFills
 * compares each output with the expected text, and FormatRefuses checks both the exception message
 * and TryFormat. The cases cover the program's own texts, integer, float and text conversions,
 * argument indexes with "*", and each kind of refusal.
 */
#include "core/text/format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace bramble::text {
namespace {

// One fill case; decimal_separator defaults to '.', and the comma cases pass ',' to check that
// both the decimal point and the thousands grouping of %n swap.
struct FormatCase {
  const char* name;
  std::string format;
  std::vector<FormatArg> args;
  std::string expected;
  char decimal_separator = '.';
};

// Lets gtest print a failing case as its format text instead of the raw bytes of the struct.
void PrintTo(const FormatCase& c, std::ostream* os) {
  *os << '"' << c.format << '"';
}

// Turns each case's name into the generated test name suffix, so names must be unique within a
// suite and valid identifiers.
std::string CaseName(const ::testing::TestParamInfo<FormatCase>& test_case) {
  return test_case.param.name;
}

class FormatFills : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatFills, Text) {
  const FormatCase& c = GetParam();
  EXPECT_EQ(FormatChecked(c.format, c.args, c.decimal_separator), c.expected);
}

// Used in NotFinite, where infinity prints as INF and a width still pads it.
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Formats as the program uses them. Bytes shows a width of 2 padding 5 to " 5", ManyBytes shows
// that a wider number is not cut, and UnusedArguments shows that extra arguments are no error.
INSTANTIATE_TEST_SUITE_P(
    ProgramTexts, FormatFills,
    ::testing::Values(
        FormatCase{"Progress",
                   "Scaning Files: %d; Found: %d; Moved: %d; Copied: %d; Deleted: %d; "
                   "Archived: %d; Errors: %d",
                   {120, 7, 3, 0, 2, 1, 1},
                   "Scaning Files: 120; Found: 7; Moved: 3; Copied: 0; Deleted: 2; "
                   "Archived: 1; Errors: 1"},
        FormatCase{"DailyStatistics",
                   "%s%s_%d_%d.dat",
                   {"/stat/", "C__Data", 2013, 3},
                   "/stat/C__Data_2013_3.dat"},
        FormatCase{"Bytes", "%2.0f byte", {5.0}, " 5 byte"},
        FormatCase{"ManyBytes", "%2.0f byte", {1023.0}, "1023 byte"},
        FormatCase{"Kilobytes", "%2.2f Kb", {1.5}, "1.50 Kb"},
        FormatCase{"Megabytes", "%2.1f Mb", {2.0}, "2.0 Mb"},
        FormatCase{"FreeSpaceComma", "%2.2f GB", {12.345}, "12,35 GB", ','},
        FormatCase{"ExtraDateAndTime",
                   "Thread Start. Job Folder: %s (%s %s)",
                   {"/data", "05.03.2013", "10:00:00.000"},
                   "Thread Start. Job Folder: /data (05.03.2013 10:00:00.000)"},
        FormatCase{
            "UnusedArguments", "Disk %s is full.", {"/", "05.03.2013", "10:00"}, "Disk / is full."},
        FormatCase{"Percent", "100%% done, %d%%", {50}, "100% done, 50%"},
        FormatCase{"NoPlaceholders", "plain", {}, "plain"}, FormatCase{"Empty", "", {}, ""}),
    CaseName);

// Integers print from 64-bit values: %u and %x show -1 as its 64-bit two's complement, hex digits
// are upper case, and precision pads with zeros after the sign, so "%8.5d" of -12 gives 00012, the
// sign, then two blanks to reach eight.
INSTANTIATE_TEST_SUITE_P(
    Integers, FormatFills,
    ::testing::Values(FormatCase{"Width", "[%5d]", {42}, "[   42]"},
                      FormatCase{"LeftJustified", "[%-5d]", {42}, "[42   ]"},
                      FormatCase{"WidthTooSmall", "[%1d]", {-420}, "[-420]"},
                      FormatCase{"PrecisionKeepsSignInFront", "[%.5d]", {-12}, "[-00012]"},
                      FormatCase{"WidthAndPrecision", "[%8.5d]", {-12}, "[  -00012]"},
                      FormatCase{"PrecisionZeroStillShowsZero", "[%.0d]", {0}, "[0]"},
                      FormatCase{"Smallest",
                                 "%d",
                                 {std::numeric_limits<std::int64_t>::min()},
                                 "-9223372036854775808"},
                      FormatCase{"LargestUnsigned",
                                 "%d",
                                 {std::numeric_limits<std::uint64_t>::max()},
                                 "18446744073709551615"},
                      FormatCase{"UnsignedOfNegative", "%u", {-1}, "18446744073709551615"},
                      FormatCase{"HexUpperCase", "%x", {0xBEEF}, "BEEF"},
                      FormatCase{"HexPrecision", "%.4x", {255}, "00FF"},
                      FormatCase{"HexOfNegative", "%x", {-1}, "FFFFFFFFFFFFFFFF"},
                      FormatCase{"UpperCaseTypes", "%D %U %X", {-1, 2, 10}, "-1 2 A"}),
    CaseName);

// Floats round half away from zero on the decimal digits as written, so 2.675 gives 2.68. %f
// defaults to two decimals. %e counts precision as significant digits with a three-digit exponent,
// so 9.96 at two digits carries to 1.0E+001. %g switches to E notation for 1e20 and 0.00001 but
// not for 0.0001.
INSTANTIATE_TEST_SUITE_P(
    Floats, FormatFills,
    ::testing::Values(
        FormatCase{"FixedDefaultsToTwoDecimals", "%f", {3.14159}, "3.14"},
        FormatCase{"FixedWidth", "[%8.3f]", {-3.14159}, "[  -3.142]"},
        FormatCase{"FixedLeftJustified", "[%-7.1f]", {2.25}, "[2.3    ]"},
        FormatCase{"HalfAwayFromZero", "%.0f %.0f %.2f", {2.5, -2.5, 0.125}, "3 -3 0.13"},
        FormatCase{"RoundsTheNumberAsWritten", "%.2f", {2.675}, "2.68"},
        FormatCase{"CarryIntoNewDigit", "%.2f", {9.999}, "10.00"},
        FormatCase{"NoNegativeZero", "%.2f %.0f", {-0.001, -0.0}, "0.00 0"},
        FormatCase{"SmallFraction", "%.3f", {0.0004}, "0.000"},
        FormatCase{"LargeFixed", "%.1f", {1e20}, "100000000000000000000.0"},
        FormatCase{"Thousands", "%n", {1234567.891}, "1,234,567.89"},
        FormatCase{"ThousandsComma", "%n", {1234567.891}, "1.234.567,89", ','},
        FormatCase{"ThousandsNegative", "%.0n", {-1234.0}, "-1,234"},
        FormatCase{"ThousandsShort", "%.0n", {999.0}, "999"},
        FormatCase{"Exponent", "%e", {1234.5}, "1.23450000000000E+003"},
        FormatCase{"ExponentPrecision", "%.3e", {-0.00012345}, "-1.23E-004"},
        FormatCase{"ExponentCarry", "%.2e", {9.96}, "1.0E+001"},
        FormatCase{"ExponentOneDigit", "%.1e", {7.0}, "7E+000"},
        FormatCase{"ExponentZero", "%.3e", {0.0}, "0.00E+000"},
        FormatCase{"ExponentComma", "%.2e", {1.5}, "1,5E+000", ','},
        FormatCase{"General", "%g|%g|%g|%g", {0.5, 123456.0, -2.5, 0.0}, "0.5|123456|-2.5|0"},
        FormatCase{"GeneralScientific", "%g|%g|%g", {1e20, 0.00001, 0.0001}, "1E20|1E-5|0.0001"},
        FormatCase{"GeneralPrecision", "%.3g", {1234.5}, "1.23E3"},
        FormatCase{"GeneralComma", "%g", {0.25}, "0,25", ','},
        FormatCase{"NotFinite",
                   "%f|%5.1f|%e",
                   {kInfinity, -kInfinity, std::numeric_limits<double>::quiet_NaN()},
                   "INF| -INF|NAN"},
        FormatCase{"FloatArgument", "%.1f", {2.5f}, "2.5"}),
    CaseName);

// Width and precision of %s count characters, not bytes: width 6 pads the seven-byte word with one
// blank only, a lone invalid byte counts as one character, and a sequence cut short at the end is
// kept as it is.
INSTANTIATE_TEST_SUITE_P(
    Texts, FormatFills,
    ::testing::Values(FormatCase{"Width", "[%6s]", {"abc"}, "[   abc]"},
                      FormatCase{"LeftJustified", "[%-6s]", {"abc"}, "[abc   ]"},
                      FormatCase{"PrecisionCuts", "[%.2s]", {"abcdef"}, "[ab]"},
                      FormatCase{"PrecisionZero", "[%.0s]", {"abc"}, "[]"},
                      FormatCase{"WidthAndPrecision", "[%4.2s]", {"abcdef"}, "[  ab]"},
                      FormatCase{"PrecisionCountsCharacters",
                                 "[%.3s]",
                                 {"Gr\xC3\xBC\xC3\x9F"
                                  "e"},
                                 "[Gr\xC3\xBC]"},
                      FormatCase{"WidthCountsCharacters",
                                 "[%6s]",
                                 {"Gr\xC3\xBC\xC3\x9F"
                                  "e"},
                                 "[ Gr\xC3\xBC\xC3\x9F"
                                 "e]"},
                      FormatCase{"InvalidByteIsOneCharacter", "[%.1s]", {"\xFFz"}, "[\xFF]"},
                      FormatCase{"CutSequenceIsKept", "[%.2s]", {"a\xC3"}, "[a\xC3]"},
                      FormatCase{"EmbeddedPercentStays", "%s", {"50% off %d"}, "50% off %d"},
                      FormatCase{
                          "NullPointerIsEmpty", "[%s]", {static_cast<const char*>(nullptr)}, "[]"}),
    CaseName);

// "n:" picks argument n, and later unindexed placeholders continue after it, so "%1:s %s" with a,
// b, c gives "b c". "*" takes the width, precision or index from the next argument; a negative
// width pads nothing and a negative precision falls back to the default.
INSTANTIATE_TEST_SUITE_P(
    IndexesAndStars, FormatFills,
    ::testing::Values(FormatCase{"Reordered", "%1:s %0:s", {"a", "b"}, "b a"},
                      FormatCase{"ContinuesAfterIndex", "%1:s %s", {"a", "b", "c"}, "b c"},
                      FormatCase{"Repeated", "%0:s %0:s", {"a"}, "a a"},
                      FormatCase{"IndexThenFlags", "[%1:-4d]", {1, 2}, "[2   ]"},
                      FormatCase{"StarWidth", "[%*d]", {5, 42}, "[   42]"},
                      FormatCase{"StarPrecision", "%.*f", {3, 1.0}, "1.000"},
                      FormatCase{"StarWithLeftJustify", "[%-*d]", {3, 7}, "[7  ]"},
                      FormatCase{"NegativeStarWidthPadsNothing", "[%*d]", {-3, 7}, "[7]"},
                      FormatCase{"NegativeStarPrecisionIsDefault", "%.*f", {-1, 1.0}, "1.00"},
                      FormatCase{"StarIndex", "%*:s", {2, "a", "b"}, "b"},
                      FormatCase{"EmptyPrecisionIsZero", "%.f", {2.4}, "2"}),
    CaseName);

// One refusal case; message_part only has to occur somewhere in the error text.
struct ErrorCase {
  const char* name;
  std::string format;
  std::vector<FormatArg> args;
  std::string message_part;
};

void PrintTo(const ErrorCase& c, std::ostream* os) {
  *os << '"' << c.format << '"';
}

class FormatRefuses : public ::testing::TestWithParam<ErrorCase> {};

// The format must throw FormatError instead of returning, and TryFormat on the same input must
// give no value.
TEST_P(FormatRefuses, WithClearMessage) {
  const ErrorCase& c = GetParam();
  try {
    FormatChecked(c.format, c.args);
    ADD_FAILURE() << "no error for \"" << c.format << "\"";
  } catch (const FormatError& error) {
    EXPECT_NE(std::string(error.what()).find(c.message_part), std::string::npos) << error.what();
  }
  EXPECT_FALSE(TryFormat(c.format, c.args).has_value());
}

// Each mismatch names the placeholder and the argument number. A "%" followed by anything but a
// known flag, width, index, point or letter is an unknown conversion. Widths and precisions above
// 4096, or too large to parse, are refused. An index past the arguments is out of range even when
// it comes through "*".
INSTANTIATE_TEST_SUITE_P(
    Mismatches, FormatRefuses,
    ::testing::Values(
        ErrorCase{"TooFewArguments", "%d of %d", {1}, "no argument 1 for \"%d\""},
        ErrorCase{"NoArguments", "Errors: %d", {}, "no argument 0"},
        ErrorCase{"IntegerGivenText",
                  "Moved: %d",
                  {"x"},
                  "\"%d\" needs an integer, but argument 0 is a text"},
        ErrorCase{"IntegerGivenDouble",
                  "%5d",
                  {1.5},
                  "needs an integer, but argument 0 is a "
                  "floating-point number"},
        ErrorCase{"FloatGivenInteger",
                  "%2.2f GB",
                  {5},
                  "\"%2.2f\" needs a floating-point number, but argument 0 is an integer"},
        ErrorCase{"FloatGivenText", "%e", {"1.5"}, "argument 0 is a text"},
        ErrorCase{"TextGivenInteger", "%s", {7}, "needs a text, but argument 0 is an integer"},
        ErrorCase{"UnknownConversion", "%y", {1}, "unknown conversion 'y'"},
        ErrorCase{"BarePercent", "100% done", {1}, "unknown conversion ' '"},
        ErrorCase{"PercentAfterWidth", "%5%", {1}, "unknown conversion '%'"},
        ErrorCase{"DoubleMinus", "%--5d", {1}, "unknown conversion '-'"},
        ErrorCase{"EndsAfterPercent", "50%", {1}, "ends inside a placeholder"},
        ErrorCase{"EndsAfterWidth", "%5", {1}, "ends inside a placeholder"},
        ErrorCase{"EndsAfterIndex", "%1:", {1, 2}, "ends inside a placeholder"},
        ErrorCase{"EndsAfterPoint", "%5.", {1}, "ends inside a placeholder"},
        ErrorCase{"IndexOutOfRange", "%2:d", {1, 2}, "index 2 is out of range"},
        ErrorCase{"ArgumentsRunOutAfterIndex", "%1:d %d", {1, 2}, "no argument 2"},
        ErrorCase{"NegativeStarIndex", "%*:d", {-1, 2}, "index -1 is out of range"},
        ErrorCase{"StarGivenText", "%*d", {"5", 1}, "\"*\" needs an integer"},
        ErrorCase{"StarWithoutArgument", "%*d", {}, "no argument 0"},
        ErrorCase{"HugeWidth", "%5000d", {1}, "width 5000 is above 4096"},
        ErrorCase{"OverflowingWidth", "%99999999999999999999d", {1}, "width"},
        ErrorCase{"HugePrecision", "%.5000f", {1.0}, "precision 5000 is above"},
        ErrorCase{
            "HugeStarWidth", "%*s", {std::numeric_limits<std::uint64_t>::max(), "a"}, "width"}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

// The message quotes the whole format and the offset of the failing placeholder: "Moved: %d;
// Copied: " is 19 characters, so the second "%d" starts at offset 19.
TEST(FormatError, NamesTheFormatAndTheOffset) {
  try {
    Format("Moved: %d; Copied: %d", 1, "two");
    FAIL() << "no error";
  } catch (const FormatError& error) {
    EXPECT_STREQ(error.what(),
                 "Invalid format \"Moved: %d; Copied: %d\" at offset 19: \"%d\" needs an integer, "
                 "but argument 1 is a text");
  }
}

// A language file that turned "%d" into "%s" must not break the scan run: the caller finds out
// without an exception and fills its built-in text instead.
TEST(TryFormat, LetsTheCallerFallBackToItsBuiltInText) {
  const std::string user_text = "Scaning Files: %s; Found: %d";
  const std::string built_in = "Scaning Files: %d; Found: %d";
  // Packed once, so the same list serves both the translated and the built-in format.
  const auto args = MakeFormatArgs(10, 2);

  EXPECT_FALSE(TryFormat(user_text, args).has_value());
  EXPECT_EQ(TryFormat(built_in, args), "Scaning Files: 10; Found: 2");
}

// The variadic Format and the packed MakeFormatArgs path must fill alike; an unsigned 5u counts as
// an integer for %d.
TEST(FormatArgs, VariadicAndPackedFormsAgree) {
  const std::string folder = "/data";
  EXPECT_EQ(Format("%s: %d (%s)", folder, 5u, std::string("temporary")), "/data: 5 (temporary)");
  // With ',' as separator, 0.25 at one decimal rounds half away from zero to 0,3.
  EXPECT_EQ(FormatChecked("%s %.1f", MakeFormatArgs(folder, 0.25), ','), "/data 0,3");
}

// A char or bool is no number and a temporary string would dangle: none of them compiles.
static_assert(!std::is_constructible_v<FormatArg, char>);
static_assert(!std::is_constructible_v<FormatArg, bool>);
static_assert(!std::is_constructible_v<FormatArg, std::string&&>);
// A named string is accepted, as in the tests above that pass the folder variable.
static_assert(std::is_constructible_v<FormatArg, const std::string&>);

}  // namespace
}  // namespace bramble::text
