/*
 * Checks ForEachIniValue, which scans INI text line by line and calls a visitor with the section,
 * key and value of each assignment in file order. Also checks SameIniName, which compares names
 * with only ASCII case folded. The last test runs the logger-settings and internet-shortcut
 * parsers at once on several threads and requires each parse to give the expected result.
 */
#include "core/text/ini_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "core/actions/internet_shortcut.h"
#include "core/logs/logger_settings.h"

namespace bramble {
namespace {

// Every visited value as "section|key|value", one per line.
std::string Visited(std::string_view text) {
  // Records the visits in order, so a case shows both which values were seen and how often.
  std::string seen;
  ForEachIniValue(
      text, [&](std::string_view section, std::string_view key, std::string_view value) {
        seen.append(section).append("|").append(key).append("|").append(value).append("\n");
      });
  return seen;
}

// Blanks and CR around names and values are trimmed, and lines whose first non-blank is ';' or '#'
// are skipped. Keys before any section or under an unclosed "[" header are not visited, only the
// first '=' splits, ':' never does, and reading stops at a NUL byte.
TEST(ForEachIniValue, ReadsLinesAsTheOriginalPlatformDoes) {
  struct Case {
    const char* what;
    std::string text;
    std::string seen;
  } cases[] = {
      {"plain", "[S]\nK=V\n", "S|K|V\n"},
      {"blanks and CR", " [ S ] \r\n  K  =  V 1 \r\n", "S|K|V 1\n"},
      {"no final LF", "[S]\nK=V", "S|K|V\n"},
      {"semicolons and hashes stay in values", "[S]\nK=/a ;b; #c=d\n", "S|K|/a ;b; #c=d\n"},
      {"comment lines", "[S]\n;K=1\n  # K=2\nK=3\n", "S|K|3\n"},
      {"every occurrence in order", "[S]\nK=1\n[T]\nK=2\n[S]\nK=3\n", "S|K|1\nT|K|2\nS|K|3\n"},
      {"empty value", "[S]\nK=\n", "S|K|\n"},
      {"keys before any section", "K=0\n[S]\nK=1\n", "S|K|1\n"},
      {"unclosed section ends the one before", "[S]\nK=1\n[T\nK=2\n[U]\nK=3\n", "S|K|1\nU|K|3\n"},
      {"text after ]", "[S] x\nK=1\n", "S|K|1\n"},
      {"lines without = or key", "[S]\njust words\n=V\nK=a=b\n", "S|K|a=b\n"},
      {"colon is no separator", "[S]\nK:V\nURL=C:/x\n", "S|URL|C:/x\n"},
      {"byte-order mark", "\xEF\xBB\xBF[S]\nK=V\n", "S|K|V\n"},
      {"ends at NUL", std::string("[S]\nK=V\n\0[S]\nL=W\n", 18), "S|K|V\n"},
      {"other bytes pass", "[S]\nK=\x01\xff\n", "S|K|\x01\xff\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(Visited(c.text), c.seen) << c.what;
}

// A 100,000-byte value must come through whole, and the line after it must still be read.
TEST(ForEachIniValue, ALongLineIsReadWhole) {
  const std::string value(100'000, 'v');
  EXPECT_EQ(Visited("[S]\nK=" + value + "\nL=after\n"), "S|K|" + value + "\nS|L|after\n");
}

TEST(SameIniName, FoldsAsciiLettersOnly) {
  EXPECT_TRUE(SameIniName("InternetShortcut", "INTERNETSHORTCUT"));
  EXPECT_FALSE(SameIniName("URL", "URLs"));
  EXPECT_FALSE(SameIniName("\xC3\xA4", "\xC3\x84"));  // ä and Ä stay different
}

// Both readers of INI text run on any thread at any time: the trace's writer reads logger.ini
// while a walk reads shortcuts. Neither may change anything the other one relies on.
TEST(IniReading, ShortcutsAndTheLoggerSettingsReadTogetherFromManyThreads) {
  // A 20,000-character path ending in " ;x" checks that long values survive and that a semicolon
  // inside a value is kept.
  const std::string long_path = "/arch/" + std::string(20'000, 'p') + " ;x";
  const std::string url_text = "[InternetShortcut]\r\nURL=" + long_path +
                               "\r\n[Description]\r\nProgram=Moved by BrambleSweeper\r\n"
                               "MovedFile=x.doc\r\n";
  const std::string long_name = std::string(20'000, 'n');
  const std::string logger_text = "[DATETIME]\nFORMAT=hh:nn\n[OUTPUT]\nFILE=" + long_name + "\n";

  constexpr int kRounds = 200;
  // Each thread counts its failures in its own slot, so the counters need no lock; joining before
  // the compare makes every write visible.
  std::vector<int> wrong(4, 0);
  std::vector<std::thread> readers;
  for (std::size_t t = 0; t < wrong.size(); ++t) {
    readers.emplace_back([&, t] {
      for (int i = 0; i < kRounds; ++i) {
        // Even-numbered threads parse logger settings and odd-numbered ones parse shortcuts, so
        // both parsers run at the same time.
        if (t % 2 == 0) {
          const TLoggerSettings read = ParseLoggerSettings(logger_text);
          if (read.file_name != long_name || read.date_format != "hh:nn") ++wrong[t];
        } else {
          const TInternetShortcut read = ParseInternetShortcut(url_text);
          if (read.URL != long_path || read.MovedFile != "x.doc") ++wrong[t];
        }
      }
    });
  }
  for (std::thread& reader : readers) reader.join();
  EXPECT_EQ(wrong, std::vector<int>(wrong.size(), 0));
}

}  // namespace
}  // namespace bramble
