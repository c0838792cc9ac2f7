/*
 * Tests how the error-log preview matches a logged error row to a screenshot file and how it fills
 * the event properties of a row. Row builds a log row for a given moment and window name. Its date
 * and time fields are the locale short-date and long-time texts, which ScreenshotRowForError has
 * to read back before it can match a file stem.
 */
#include "core/editor/error_preview_rules.h"

#include <gtest/gtest.h>

#include "core/time/locale_date_time.h"

namespace bramble {
namespace {

TErrorLogFields Row(const LocalDateTime& moment, const std::string& window) {
  TErrorLogFields row;
  row[0] = "-";
  row[1] = "std::runtime_error";
  row[2] = LocaleShortDateText(moment);
  row[3] = LocaleLongTimeText(moment);
  row[4] = window;
  row[5] = "boom";
  return row;
}

TEST(ScreenshotRowForError, FindsTheStemOfTheErrorElseTheLastRow) {
  const LocalDateTime moment{2013, 2, 5, 15, 52, 1, 0, 2};
  const std::vector<TScreenshotFile> shots = {
      {"brambleui_error_Form1_05022013_155201.jpg", 1},
      {"brambleui_error_Form1_05022013_155201x.jpg", 1},  // another stem beginning the same
      {"brambleui_error__05022013_155201.bmp", 1},
      {"brambleui_error_Form2_06022013_101010.jpg", 1},
  };
  struct Case {
    TErrorLogFields row;
    int expected;
  };
  // Form1 at 15:52:01 picks row 0 and not row 1, whose stem only begins the same way. An empty
  // window matches the "__" stem at row 2. With no stem of its own, or a moment one second off,
  // the last row, 3, is chosen.
  const std::vector<Case> cases = {
      {Row(moment, "Form1"), 0},
      {Row(moment, ""), 2},
      {Row(moment, "Form9"), 3},                         // none of its own
      {Row({2013, 2, 5, 15, 52, 2, 0, 2}, "Form1"), 3},  // a second later
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ScreenshotRowForError(c.row, "brambleui", shots), c.expected) << c.row[4];
  }
  // An unreadable date and a different program prefix also fall back to the last row. An empty
  // file list gives -1.
  TErrorLogFields unreadable = Row(moment, "Form1");
  unreadable[2] = "not a date";
  EXPECT_EQ(ScreenshotRowForError(unreadable, "brambleui", shots), 3);
  EXPECT_EQ(ScreenshotRowForError(Row(moment, "Form1"), "brambleui", {}), -1);
  EXPECT_EQ(ScreenshotRowForError(Row(moment, "Form1"), "other", shots), 3);
}

TEST(EventPropertiesOf, ShowsEmptyFieldsAsNotAvailable) {
  TErrorLogFields row = Row({2013, 2, 5, 15, 52, 1, 0, 2}, "");
  row[6] = "host";
  const TEventProperties p = EventPropertiesOf(row);
  EXPECT_EQ(p.Type, "std::runtime_error");
  EXPECT_EQ(p.Source, "n/a");
  EXPECT_EQ(p.Computer, "host");
  EXPECT_EQ(p.User, "n/a");
  EXPECT_EQ(p.Category, "n/a");
  EXPECT_EQ(p.Code, "n/a");
  EXPECT_EQ(p.Description, "boom");
  // ScreenshotSizeText shows a byte count in kilobytes with a thousands separator: 5 << 20 bytes
  // is 5,120 KB.
  EXPECT_EQ(ScreenshotSizeText(100 * 1024), "100 KB");
  EXPECT_EQ(ScreenshotSizeText(5 << 20), "5,120 KB");
}

}  // namespace
}  // namespace bramble
