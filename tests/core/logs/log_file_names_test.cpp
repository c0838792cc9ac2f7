/*
 * Checks the pure naming helpers: the key made from a folder, the log file name per mode with an
 * optional part index, weekday names counted from Sunday, and the size text with its unit chosen
 * at four fifths.
 */
#include "core/logs/log_file_names.h"

#include <gtest/gtest.h>

#include "core/logs/size_text.h"

namespace bramble {
namespace {

// Backslash, slash, colon, comma, quote, angle brackets, equals, square brackets and bar each
// become one underscore, and an existing underscore becomes two. The doubling keeps a folder's own
// underscore apart from a replaced character. For example "D:\a_b,c" gives D, _, _, a, __, b, _,
// c, which is "D__a__b_c".
TEST(FolderToFileName, ReplacesTheReservedCharactersAndDoublesUnderscores) {
  struct Case {
    const char* folder;
    const char* key;
  } cases[] = {
      {"D:\\a_b,c", "D__a__b_c"},
      {"C:\\Data\\Old_Files", "C__Data_Old__Files"},
      {"/srv/old_files", "_srv_old__files"},
      {"\"<=>[]|", "_______"},
      {"__", "____"},
      {"a b.c;d\x01\xC3\xA4\xFF", "a b.c;d\x01\xC3\xA4\xFF"},  // everything else stays
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(FolderToFileName(c.folder), c.key) << c.folder;
}

// Mode 0 adds nothing to the key, mode 1 appends the date as dd.mm.yyyy, and mode 2 appends
// ".Weekday"; mode 7 is named like mode 2. A part index goes before the fixed ".v214.log" ending.
// The folder "/logs/" is joined as given, with its trailing slash.
TEST(LogFileNames, PlainAndIndexedPerMode) {
  // The last field, 2, is the weekday counted from Sunday, as WeekdayName below counts.
  const LocalDateTime march5{2013, 3, 5, 10, 0, 0, 0, 2};  // a Tuesday
  struct Case {
    int mode;
    const char* plain;
    const char* indexed;  // part 3
  } cases[] = {
      {0, "/logs/_srv_old__files.v214.log", "/logs/_srv_old__files.3.v214.log"},
      {1, "/logs/_srv_old__files05.03.2013.v214.log", "/logs/_srv_old__files05.03.2013.3.v214.log"},
      {2, "/logs/_srv_old__files.Tuesday.v214.log", "/logs/_srv_old__files.Tuesday.3.v214.log"},
      {7, "/logs/_srv_old__files.Tuesday.v214.log", "/logs/_srv_old__files.Tuesday.3.v214.log"},
  };
  for (const Case& c : cases) {
    const TLogSettings settings{"/logs/", c.mode, 0};
    EXPECT_EQ(LogFileNameForDate(settings, "/srv/old_files", march5), c.plain) << c.mode;
    EXPECT_EQ(GetLogFileNameIndexed(settings, "/srv/old_files", march5, 3), c.indexed) << c.mode;
  }
}

TEST(LogFileNames, WeekdayNamesFromSunday) {
  EXPECT_EQ(WeekdayName(0), "Sunday");
  EXPECT_EQ(WeekdayName(3), "Wednesday");
  EXPECT_EQ(WeekdayName(6), "Saturday");
}

// A unit is used once the value reaches 0.8 of it: 820 bytes is 0.8008 Kb, so it becomes Kb, while
// 800 Kb is 0.78 Mb and stays in Kb. Kb shows two decimals and larger units one, cut rather than
// rounded, so 5 Mb + 700 Kb, 5.68 Mb, shows as 5.6. A single-digit byte count gets a leading
// space.
TEST(SizeToText, PicksTheUnitAtFourFifthsAndUsesTheGivenSeparator) {
  constexpr std::int64_t kKb = 1024;
  constexpr std::int64_t kMb = kKb * kKb;
  constexpr std::int64_t kGb = kMb * kKb;
  struct Case {
    std::int64_t bytes;
    const char* point;
    const char* comma;
  } cases[] = {
      {0, " 0 byte", " 0 byte"},
      {7, " 7 byte", " 7 byte"},
      {819, "819 byte", "819 byte"},  // 0.7998 Kb, cut to 0.7
      {820, "0.80 Kb", "0,80 Kb"},
      {1536, "1.50 Kb", "1,50 Kb"},
      {800 * kKb, "800.00 Kb", "800,00 Kb"},
      {1000 * kKb, "0.9 Mb", "0,9 Mb"},
      {kMb - 1, "0.9 Mb", "0,9 Mb"},  // 1023.9 Kb, 0.99 Mb cut to 0.9
      {5 * kMb + 700 * kKb, "5.6 Mb", "5,6 Mb"},
      {900 * kMb, "0.9 Gb", "0,9 Gb"},
      {3 * kGb, "3.0 Gb", "3,0 Gb"},
      {2048 * kGb, "2.0 Tb", "2,0 Tb"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SizeToText(c.bytes, '.'), c.point) << c.bytes;
    EXPECT_EQ(SizeToText(c.bytes, ','), c.comma) << c.bytes;
  }
}

}  // namespace
}  // namespace bramble
