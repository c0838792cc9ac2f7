/*
 * Checks three string helpers against fixed inputs and outputs. The insertion of a part number
 * into a log file name runs as a parameterized suite, and each case is named after its name field.
 */
#include "core/text/text_utils.h"

#include <gtest/gtest.h>

namespace bramble {
namespace {

TEST(UpperCaseAscii, FoldsOnlyAsciiLetters) {
  EXPECT_EQ(UpperCaseAscii("abc.Txt_09-z"), "ABC.TXT_09-Z");
  // "grüße.txt": the bytes of ü and ß stay as they are.
  EXPECT_EQ(UpperCaseAscii("gr\xC3\xBC\xC3\x9F"
                           "e.txt"),
            "GR\xC3\xBC\xC3\x9F"
            "E.TXT");
  // The four punctuation marks sit just outside the a–z and A–Z ranges, so a fold that checked the
  // range bounds loosely would change them. Bytes from 0x80 up must pass through untouched.
  EXPECT_EQ(UpperCaseAscii("\xE4\xFF`{@["), "\xE4\xFF`{@[");
  EXPECT_EQ(UpperCaseAscii(""), "");
}

TEST(ReplaceChar, ReplacesEveryOccurrence) {
  EXPECT_EQ(ReplaceChar("/data/old/files/", '/', '_'), "_data_old_files_");
  EXPECT_EQ(ReplaceChar("no match", '/', '_'), "no match");
  EXPECT_EQ(ReplaceChar("", '/', '_'), "");
}

struct PartCase {
  const char* name;
  std::string log_file_name;
  int part;
  std::string expected;
};

// gtest calls this to print a failing parameter. It shows the input path and the part number, not
// the expected result.
void PrintTo(const PartCase& c, std::ostream* os) {
  *os << c.log_file_name << ", " << c.part;
}

class LogPartFileNameTest : public ::testing::TestWithParam<PartCase> {};

TEST_P(LogPartFileNameTest, InsertsThePartNumber) {
  const PartCase& c = GetParam();
  EXPECT_EQ(LogPartFileName(c.log_file_name, c.part), c.expected);
}

// Taken together, the cases place the part number as ".N" before a ".v214" mark in the last path
// component when one ends a dot-part there, otherwise before ".log", otherwise at the end. Dots in
// folder names, dots in dates and a mark followed by other letters ("a.v214b") do not count.
INSTANTIATE_TEST_SUITE_P(
    Names, LogPartFileNameTest,
    ::testing::Values(
        PartCase{"CurrentFormat", "/logs/_data_old.v214.log", 2, "/logs/_data_old.2.v214.log"},
        PartCase{"OldFormat", "/logs/_data_old.log", 2, "/logs/_data_old.2.log"},
        PartCase{"DailyName", "/logs/_data05.03.2013.v214.log", 1,
                 "/logs/_data05.03.2013.1.v214.log"},
        PartCase{"WeekdayName", "/logs/_data.Monday.v214.log", 12,
                 "/logs/_data.Monday.12.v214.log"},
        PartCase{"MarkWithoutExtension", "/logs/_data.v214", 3, "/logs/_data.3.v214"},
        PartCase{"NoExtension", "/logs/_data", 2, "/logs/_data.2"},
        PartCase{"DotInFolderOnly", "/var/log.d/_data", 2, "/var/log.d/_data.2"},
        PartCase{"DotInFolderAndName", "/var/log.v214/_data.v214.log", 2,
                 "/var/log.v214/_data.2.v214.log"},
        PartCase{"BareName", "_data.v214.log", 1, "_data.1.v214.log"},
        PartCase{"MarkElsewhereInName", "/logs/a.v214b.log", 2, "/logs/a.v214b.2.log"}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

}  // namespace
}  // namespace bramble
