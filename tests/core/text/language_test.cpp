/*
 * Checks the table of program texts. BuiltInText holds the English texts and LanguageText the ones
 * in force. LoadLanguageFile resets every text to built-in, then replaces text n with line n of a
 * UTF-16LE file and stops at the table end. Each applied text goes to the observer set by
 * SetLanguageTextObserver once it is in force. A missing file returns false and changes nothing,
 * an unreadable one throws and leaves the built-in texts, and CurrentLanguageFile names the file
 * in force or is empty.
 */
#include "core/text/language.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "core/text/codec.h"
#include "support/temp_dir.h"

namespace bramble {
namespace {

using testing::TempDir;

// UTF-16LE file bytes of UTF-8 text; "\n" and "\r" become LF and CR units.
std::string Le(std::string_view utf8) {
  // Written as little-endian UTF-16 with no byte-order mark, the form LoadLanguageFile reads.
  return text::Utf8ToUtf16Le(utf8);
}

// A file of `count` lines "<prefix><n>", each ended by a line feed.
std::string NumberedLines(const std::string& prefix, int count) {
  // Lines end with LF alone, which the loader takes as a line end as it does CR LF.
  std::string lines;
  for (int n = 0; n < count; ++n) lines += prefix + std::to_string(n) + "\n";
  return Le(lines);
}

// SetUp and TearDown reset the global table and drop the observer, so no test sees another test's
// language or observer.
class LanguageTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetLanguageToBuiltIn(); }
  void TearDown() override {
    SetLanguageTextObserver({});
    ResetLanguageToBuiltIn();
  }

  // Both bounds are inclusive; ASSERT stops at the first text that differs.
  void ExpectBuiltIn(int from, int to) {
    for (int n = from; n <= to; ++n) ASSERT_EQ(LanguageText(n), BuiltInText(n)) << "text " << n;
  }

  TempDir dir_;
};

// Unused slots such as 5 and 59 are empty, 754 is the last entry, and 755 and -1 lie outside and
// give "" from both lookups, so the table holds 755 texts.
TEST_F(LanguageTest, BuiltInTextsAsListed) {
  const std::pair<int, std::string_view> cases[] = {
      {0, "Exit"},
      {5, ""},
      {59, ""},
      {78, "Try again to copy/move/delete file when action error found "},
      {293,
       "Scaning Files: %d; Found: %d; Moved: %d; Copied: %d; Deleted: %d; Archived: %d; Errors: "
       "%d"},
      {389, "Please enter \"Extract files to directory\" command."},
      {533, "Thread Start. Job Folder: %s"},
      {534, "Thread Finished. Job Folder: %s"},
      {535, "Thread Stopped. Job Folder: %s"},
      {536, "Critical Disk space. Disk %s. Size %s"},
      {537, "Disk %s is full."},
      {740, ""},
      {754, "-------"},
      {755, ""},
      {-1, ""},
  };
  for (const auto& [n, expected] : cases) {
    EXPECT_EQ(BuiltInText(n), expected) << "text " << n;
    EXPECT_EQ(LanguageText(n), expected) << "text " << n;
  }
  EXPECT_EQ(CurrentLanguageFile(), "");
}

TEST_F(LanguageTest, ShortFileChangesItsTextsInLookupAndObserverAlike) {
  std::vector<std::string> shown(kLanguageTextCount);
  int calls = 0;
  // The check inside the observer proves that each text can already be read through LanguageText
  // when it is reported.
  SetLanguageTextObserver([&](int n, const std::string& text) {
    ++calls;
    shown.at(n) = text;
    EXPECT_EQ(LanguageText(n), text) << "text " << n << " told before it is in force";
  });
  const std::string path = dir_.WriteFile("Ten.lng", NumberedLines("Ten ", 10));

  ASSERT_TRUE(LoadLanguageFile(path));

  for (int n = 0; n < 10; ++n) EXPECT_EQ(LanguageText(n), "Ten " + std::to_string(n));
  ExpectBuiltIn(10, kLanguageTextCount - 1);
  for (int n = 0; n < kLanguageTextCount; ++n) ASSERT_EQ(shown[n], LanguageText(n)) << n;
  // The reset reports all kLanguageTextCount texts and the ten lines then report again, so texts 0
  // to 9 are reported twice.
  EXPECT_EQ(calls, kLanguageTextCount + 10);  // the reset, then the file's lines
  EXPECT_EQ(CurrentLanguageFile(), path);
}

// 800 lines fill indexes 0 to 754 and the other 45 are dropped, so index 755 still gives "".
TEST_F(LanguageTest, LongFileIsCutAtTheTableEnd) {
  ASSERT_TRUE(LoadLanguageFile(dir_.WriteFile("Long.lng", NumberedLines("Long ", 800))));

  EXPECT_EQ(LanguageText(0), "Long 0");
  EXPECT_EQ(LanguageText(754), "Long 754");
  EXPECT_EQ(LanguageText(755), "");
}

struct LineCase {
  const char* name;
  std::string bytes;
  // A nullopt expectation means the text keeps its built-in English value.
  std::vector<std::pair<int, std::optional<std::string>>> expected;  // nullopt: built-in
};

class LanguageLines : public LanguageTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(LanguageLines, ReadAsWritten) {
  ASSERT_TRUE(LoadLanguageFile(dir_.WriteFile("Case.lng", GetParam().bytes)));
  for (const auto& [n, text] : GetParam().expected) {
    EXPECT_EQ(LanguageText(n), text ? *text : std::string(BuiltInText(n))) << "text " << n;
  }
}

// A lone CR is dropped wherever it stands and LF ends a line. An unended last line is lost, an odd
// trailing byte is ignored, and a byte-order mark stays part of text 0. An empty file still loads
// and leaves every text built-in.
INSTANTIATE_TEST_SUITE_P(
    Files, LanguageLines,
    ::testing::Values(
        LineCase{"CrLfThenUnterminatedLine", Le("First\r\nSecond"), {{0, "First"}, {1, {}}}},
        LineCase{"CrInsideLineVanishes", Le("A\rB\r\r\nC\n"), {{0, "AB"}, {1, "C"}, {2, {}}}},
        LineCase{"EmptyLineGivesEmptyText", Le("\nSecond\n"), {{0, ""}, {1, "Second"}}},
        // The odd byte would be a line feed if it were paired with anything.
        LineCase{"OddLastByteIgnored", Le("A\n") + "\n", {{0, "A"}, {1, {}}}},
        LineCase{"ByteOrderMarkIsACharacter",
                 Le("\xEF\xBB\xBF"
                    "Exit\n"),
                 {{0,
                   "\xEF\xBB\xBF"
                   "Exit"},
                  {1, {}}}},
        LineCase{"NonAsciiBecomesUtf8",
                 Le("Gr\xC3\xB6\xC3\x9F"
                    "e \xE2\x82\xAC\n"),
                 {{0,
                   "Gr\xC3\xB6\xC3\x9F"
                   "e \xE2\x82\xAC"}}},
        LineCase{"EmptyFile", "", {{0, {}}, {754, {}}}}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

TEST_F(LanguageTest, MissingFileChangesNothing) {
  const std::string path = dir_.WriteFile("Ten.lng", NumberedLines("Ten ", 10));
  ASSERT_TRUE(LoadLanguageFile(path));
  int calls = 0;
  SetLanguageTextObserver([&](int, const std::string&) { ++calls; });

  EXPECT_FALSE(LoadLanguageFile(dir_ / "Gone.lng"));
  // A path below a regular file and an empty path also count as missing rather than unreadable.
  EXPECT_FALSE(LoadLanguageFile(dir_ / "Ten.lng/below"));
  EXPECT_FALSE(LoadLanguageFile(""));

  EXPECT_EQ(LanguageText(3), "Ten 3");
  EXPECT_EQ(CurrentLanguageFile(), path);
  EXPECT_EQ(calls, 0);
}

TEST_F(LanguageTest, UnreadableFileLeavesBuiltInTextsAndThrows) {
  ASSERT_TRUE(LoadLanguageFile(dir_.WriteFile("Ten.lng", NumberedLines("Ten ", 10))));
  const std::string folder = dir_ / "Folder.lng";
  std::filesystem::create_directory(folder);

  // A directory can be named as the path but not read as a file, so the load throws, and the texts
  // from Ten.lng do not survive it.
  EXPECT_THROW(LoadLanguageFile(folder), std::system_error);

  ExpectBuiltIn(0, kLanguageTextCount - 1);
  EXPECT_EQ(CurrentLanguageFile(), "");
}

// Job threads read texts while the main thread switches languages; every read must be whole.
TEST_F(LanguageTest, ReadersSeeWholeTextsWhileLanguagesChange) {
  // The first file covers the whole table and the second only 20 texts, so every reader's text is
  // built-in, First n or Second n.
  const std::string first = dir_.WriteFile("First.lng", NumberedLines("First ", 800));
  const std::string second = dir_.WriteFile("Second.lng", NumberedLines("Second ", 20));
  std::atomic<bool> stop{false};
  std::atomic<int> torn{0};
  std::vector<std::thread> readers;
  for (int r = 0; r < 3; ++r) {
    readers.emplace_back([&, r] {
      const int n = r * 7;  // 0, 7, 14: all in both files
      const std::string choices[] = {std::string(BuiltInText(n)), "First " + std::to_string(n),
                                     "Second " + std::to_string(n)};
      while (!stop.load()) {
        const std::string text = LanguageText(n);
        const std::string file = CurrentLanguageFile();
        // Any other value would be a text read while it was being replaced.
        if (text != choices[0] && text != choices[1] && text != choices[2]) ++torn;
        if (!file.empty() && file != first && file != second) ++torn;
      }
    });
  }
  // Alternates the two files while the readers run, with a reset to built-in every tenth round.
  for (int round = 0; round < 100; ++round) {
    LoadLanguageFile(round % 2 ? first : second);
    if (round % 10 == 0) ResetLanguageToBuiltIn();
  }
  stop = true;
  for (auto& reader : readers) reader.join();

  EXPECT_EQ(torn.load(), 0);
}

}  // namespace
}  // namespace bramble
