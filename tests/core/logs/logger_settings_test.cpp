/*
 * Checks ParseLoggerSettings, which reads FORMAT under [DATETIME] and FILE under [OUTPUT]. Section
 * and key case is ignored, blanks are trimmed, quotes are stripped, the first key wins, and an
 * empty value keeps the default. Input it cannot read as such text gives the defaults.
 * LoadLoggerSettings also gives the defaults for a missing path or a folder.
 */
#include "core/logs/logger_settings.h"

#include <gtest/gtest.h>

#include "core/text/codec.h"
#include "support/temp_dir.h"

namespace bramble {
namespace {

// N - 1 drops only the literal's final NUL and keeps the NULs inside it, which a const char*
// constructor would stop at.
template <size_t N>
std::string Bytes(const char (&literal)[N]) {
  return std::string(literal, N - 1);
}

// The expected value lists the date format first, then the file name.
struct SettingsCase {
  const char* name;
  std::string ini;
  TLoggerSettings expected;
};

TEST(LoggerSettings, ReadsTheTwoKeys) {
  const TLoggerSettings defaults;
  // A semicolon starts a comment only at the start of a line; inside a value it stays. A
  // 20,000-character value is taken whole.
  const SettingsCase cases[] = {
      {"Both", "[DATETIME]\nFORMAT=hh:nn\n[OUTPUT]\nFILE=trace\n", {"hh:nn", "trace"}},
      {"AnyCaseAndBlanks", "[output]\r\n  file = trace \r\n", {defaults.date_format, "trace"}},
      {"Quoted", "[DATETIME]\nFORMAT=\"dd mm\"\n", {"dd mm", defaults.file_name}},
      {"FirstWins", "[OUTPUT]\nFILE=one\nFILE=two\n", {defaults.date_format, "one"}},
      {"EmptyValue", "[OUTPUT]\nFILE=\n", defaults},
      {"OtherSection", "[DATE]\nFORMAT=hh\nFILE=x\n", defaults},
      {"Commented", "[OUTPUT]\n;FILE=x\n", defaults},
      {"SemicolonInValue", "[OUTPUT]\nFILE=trace ;x\n", {defaults.date_format, "trace ;x"}},
      {"LongValue",
       "[OUTPUT]\nFILE=" + std::string(20'000, 'n') + "\n",
       {defaults.date_format, std::string(20'000, 'n')}},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseLoggerSettings(c.ini), c.expected) << c.name;
}

TEST(LoggerSettings, AnythingElseGivesTheDefaults) {
  // UTF-16 input is not read as text, so even valid keys give the defaults. A section header
  // without its closing bracket opens no section, so the FILE after it is ignored.
  const SettingsCase cases[] = {
      {"Empty", "", {}},
      {"Prose", "this is not an ini file\n===\n[[[\n]]\n", {}},
      {"Binary",
       Bytes("\x7f"
             "ELF\0\x01[OUTPUT]\nFILE=x\xff\xfe\0\0"),
       {}},
      {"EndlessLine", std::string(100000, 'x'), {}},
      {"Utf16", text::Utf8ToUtf16Le("[OUTPUT]\r\nFILE=trace\r\n"), {}},
      {"UnclosedSection", "[OUTPUT\nFILE=x\n", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseLoggerSettings(c.ini), c.expected) << c.name;
}

TEST(LoggerSettings, MissingFileGivesTheDefaults) {
  testing::TempDir dir;
  EXPECT_EQ(LoadLoggerSettings(dir / "logger.ini"), TLoggerSettings{});
  // A folder given as the path gives the defaults, the same as a missing file.
  EXPECT_EQ(LoadLoggerSettings(dir.path()), TLoggerSettings{});  // a folder, not a file
  dir.WriteFile("logger.ini", "[OUTPUT]\nFILE=trace\n");
  EXPECT_EQ(LoadLoggerSettings(dir / "logger.ini").file_name, "trace");
}

}  // namespace
}  // namespace bramble
