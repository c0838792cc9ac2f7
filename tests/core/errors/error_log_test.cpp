/*
 * Checks the exception log the error catcher keeps. ComposeErrorLogLine builds one tab-separated
 * line per entry, and AppendErrorLogLine adds it to the file. ReadErrorLog lists the readable
 * lines from a start date on and reports whether new errors exist, and MarkErrorLogSent sets each
 * line's mark to '+'. Line reuses ComposeErrorLogLine and overwrites only the mark, so the test
 * logs take the same form the catcher writes. Start dates go through ParseStartDateText, which
 * reads only the stored day.month.year hours:minutes:seconds form.
 */
#include "core/errors/error_log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "core/time/locale_date_time.h"
#include "support/temp_dir.h"

namespace bramble {
namespace {

using testing::TempDir;

constexpr LocalDateTime kMoment{2013, 2, 5, 15, 52, 1, 0, 2};

// Splits on every tab and keeps empty fields, so n tabs give n+1 fields; when no tab remains, the
// rest of the line is the last field.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  for (std::size_t start = 0;;) {
    const std::size_t tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab == std::string::npos ? tab : tab - start));
    if (tab == std::string::npos) return fields;
    start = tab + 1;
  }
}

// A log line of `mark` at `moment`, in the form the catcher writes.
std::string Line(char mark, const LocalDateTime& moment, const std::string& message = "boom") {
  TErrorLogEntry entry;
  entry.ClassName = "std::runtime_error";
  entry.Moment = moment;
  entry.Message = message;
  std::string line = ComposeErrorLogLine(entry);
  // The catcher's own mark is '-', as the Fields test shows; here it is replaced by the given one.
  line[0] = mark;
  return line + "\n";
}

TEST(MemoryKbText, IsWholeKilobytesInGroupsOfThree) {
  const std::vector<std::pair<std::optional<std::uint64_t>, std::string>> cases = {
      {std::nullopt, "n/a"},
      {0, " KB"},  // "###,###" shows no digit for zero
      {1023, " KB"},
      {1024, "1 KB"},
      {999 * 1024ull, "999 KB"},
      {1000 * 1024ull, "1,000 KB"},
      {16316412 * 1024ull, "16,316,412 KB"},
  };
  // Bytes are cut down to whole kilobytes, so 1023 bytes shows no digit, just as zero does.
  for (const auto& [bytes, text] : cases) EXPECT_EQ(MemoryKbText(bytes), text);
}

TEST(ComposeErrorLogLine, HasFourteenFieldsOnOneLine) {
  TErrorLogEntry entry;
  entry.ClassName = "std::out_of_range";
  entry.Moment = kMoment;
  entry.WindowName = "Form1";
  entry.Message = "line one\r\nline\ttwo\n";
  entry.Computer = "host1";
  entry.User = std::nullopt;
  entry.TotalMemory = 2048 * 1024;
  entry.FreeMemory = 1024 * 1024;
  entry.WorkingSet = 4096;
  entry.PeakWorkingSet = std::nullopt;
  const std::string line = ComposeErrorLogLine(entry);
  // No CR or LF may remain, or one entry would span several log lines.
  EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos);
  // The TAB inside the message shifts the fields: it is the message's own, as the catcher got it.
  entry.Message = "line one\r\nline two\n";
  // Fourteen fields are expected. CR and LF are dropped from the message, an absent user or peak
  // working set shows n/a, and two fields are empty. 2048 KiB of bytes shows as 2,048 KB, and 4096
  // bytes shows as 4 KB.
  EXPECT_EQ(
      Fields(ComposeErrorLogLine(entry)),
      (std::vector<std::string>{"-", "std::out_of_range", LocaleShortDateText(kMoment),
                                LocaleLongTimeText(kMoment), "Form1", "line oneline two", "host1",
                                "n/a", "", "", "2,048 KB", "1,024 KB", "4 KB", "n/a"}));
}

TEST(ParseStartDateText, ReadsTheStoredFormOnly) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"05.02.2013 15:52:01", true},
      {"01.01.2000 00:00:00", true},
      {"", false},
      {"05.02.2013", false},
      {"2013-02-05 15:52:01", false},
      {"05.02.2013 15:52:01x", false},
  };
  for (const auto& [text, readable] : cases) {
    EXPECT_EQ(ParseStartDateText(text).has_value(), readable) << text;
  }
  // The text and kMoment must name the same instant.
  EXPECT_EQ(ParseStartDateText("05.02.2013 15:52:01"), FromLocal(kMoment));
}

TEST(ErrorLog, LinesAppendAndAFailedOpenLosesTheLineQuietly) {
  TempDir dir;
  const std::string log = dir / "except.log";
  AppendErrorLogLine(log, "-\tone");
  AppendErrorLogLine(log, "-\ttwo");
  EXPECT_EQ(dir.ReadFile("except.log"), "-\tone\n-\ttwo\n");
  AppendErrorLogLine(dir / "missing/except.log", "-\tthree");  // no throw, no file
  EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
}

TEST(ErrorLog, ListsOnlyReadableLinesAfterTheStartDate) {
  TempDir dir;
  const LocalDateTime before{2012, 12, 31, 23, 59, 58, 0, 1};
  const LocalDateTime after{2013, 1, 1, 0, 0, 1, 0, 2};
  std::string text = Line('-', before, "too old");
  text += Line('+', after, "sent");
  text += "-\tshort\tline\n";                            // fewer than four fields
  text += "-\tX\tnot a date\tnot a time\tForm1\tbad\n";  // does not parse
  text += "\n";
  const std::string log = dir.WriteFile("except.log", text);
  const SystemTime start = *ParseStartDateText("01.01.2013 00:00:00");

  // The line before the start date, the short line, the unparsable line and the empty line are all
  // left out, so only the '+' line remains.
  TErrorLogListing listing = ReadErrorLog(log, start);
  ASSERT_EQ(listing.Rows.size(), 1u);
  EXPECT_EQ(listing.Rows[0][5], "sent");
  // The only new line is older than the start date: nothing new to report.
  EXPECT_FALSE(listing.NewErrorsExist);

  std::string fresh = Line('-', after, "fresh");
  // Line's own newline is dropped because AppendErrorLogLine adds one.
  fresh.pop_back();
  AppendErrorLogLine(log, fresh);
  listing = ReadErrorLog(log, start);
  ASSERT_EQ(listing.Rows.size(), 2u);
  // A '-' line after the start date is what makes NewErrorsExist true.
  EXPECT_TRUE(listing.NewErrorsExist);
  EXPECT_EQ(listing.Rows[1][0], "-");

  EXPECT_TRUE(ReadErrorLog(dir / "none.log", start).Rows.empty());
}

TEST(ErrorLog, MarkingAsSentMarksEveryLine) {
  TempDir dir;
  const LocalDateTime moment{2020, 6, 1, 12, 0, 0, 0, 1};
  const std::string log =
      dir.WriteFile("except.log", Line('-', moment, "a") + "\n" + Line('+', moment, "b") + "x\r\n" +
                                      Line('-', moment, "c"));
  ASSERT_TRUE(MarkErrorLogSent(log));
  const std::string marked = dir.ReadFile("except.log");
  // The expected text is rebuilt from the same Line calls, each with '+' in place of its first
  // character.
  EXPECT_EQ(marked, "+" + Line('-', moment, "a").substr(1) + "+" +
                        Line('+', moment, "b").substr(1) + "+\n+" +
                        Line('-', moment, "c").substr(1));
  const TErrorLogListing listing = ReadErrorLog(log, *ParseStartDateText("01.01.2000 00:00:00"));
  // All three entries are still listed, and with every line marked none of them counts as new.
  EXPECT_EQ(listing.Rows.size(), 3u);
  EXPECT_FALSE(listing.NewErrorsExist);

  // A log that does not exist gives false.
  EXPECT_FALSE(MarkErrorLogSent(dir / "none.log"));
}

}  // namespace
}  // namespace bramble
