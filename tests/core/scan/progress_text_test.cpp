/*
 * Checks how the progress line is built from the scan counters. It is first built from the
 * built-in text, then from a format loaded as text 293 of a language file, and finally from a
 * built-in fallback that a format expecting the wrong kind of value switches on for good. The
 * fallback is process-wide state, so each test clears it before and after, and `TearDown` also
 * restores the built-in language.
 */
#include "core/scan/progress_text.h"

#include <gtest/gtest.h>

#include "core/text/codec.h"
#include "core/text/language.h"
#include "support/temp_dir.h"

namespace bramble {
namespace {

// A language file whose text 293 is `progress` (line n holds text n - 1).
std::string LanguageFileWithProgress(const testing::TempDir& dir, const std::string& progress) {
  std::string lines;
  // Texts 0 to 292 are copied from the built-in set, so the loaded file differs only in its
  // progress format; each line ends in CRLF and the whole file is written as UTF-16LE.
  for (int n = 0; n < 293; ++n) lines += std::string(BuiltInText(n)) + "\r\n";
  lines += progress + "\r\n";
  return dir.WriteFile("Test.lng", text::Utf8ToUtf16Le(lines));
}

class ProgressTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgressFormatForTesting();
    counters.FCountScan = 11;
    counters.FCountFound = 2;
    counters.FCountMove = 3;
    counters.FCountCopy = 4;
    counters.FCountDelete = 5;
    counters.FCountArchived = 6;
    counters.FCountErr = 7;
  }
  void TearDown() override {
    ResetLanguageToBuiltIn();
    ResetProgressFormatForTesting();
  }

  testing::TempDir dir;
  TScanCounters counters;
};

TEST_F(ProgressTextTest, TheLanguageTextGetsTheCountsItAsksFor) {
  EXPECT_EQ(ProgressText(counters),
            "Scaning Files: 11; Found: 2; Moved: 3; Copied: 4; Deleted: 5; Archived: 6; Errors: 7");
  ASSERT_TRUE(LoadLanguageFile(LanguageFileWithProgress(dir, "S %d F %d M %d C %d D %d E %d")));
  // The six %d receive scan, found, moved, copied, deleted and then errors: the archived count 6
  // is skipped, so the last number is 7.
  EXPECT_EQ(ProgressText(counters), "S 11 F 2 M 3 C 4 D 5 E 7");
}

TEST_F(ProgressTextTest, AFormatThatDoesNotFitGivesWayToTheBuiltInOneForGood) {
  // A %s cannot take a count, so this format is rejected and the fallback text is used; it has no
  // archived count.
  ASSERT_TRUE(LoadLanguageFile(LanguageFileWithProgress(dir, "Files: %s")));
  const std::string built_in =
      "Scaning Files: 11; Found: 2; Moved: 3; Copyed: 4; Deleted: 5;  Errors: 7";
  EXPECT_EQ(ProgressText(counters), built_in);
  ResetLanguageToBuiltIn();  // a fitting text again, but the built-in one stays
  EXPECT_EQ(ProgressText(counters), built_in);
}

}  // namespace
}  // namespace bramble
