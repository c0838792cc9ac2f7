/*
 * Checks LoadLastActions, which reads only the end of a job's UTF-16LE action log and turns those
 * lines into rows. The tests cover where the tail starts in the file, the warning rows and logger
 * events that bad lines produce, and the cases that give no rows at all.
 */
#include "core/logview/last_actions.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/logs/logger.h"
#include "core/logview/log_row_parse.h"
#include "core/text/language.h"
#include "log_view_fixture.h"

namespace bramble {
namespace {

using testing::LogViewTest;

// Mark and file column joined, so a warning row reads as its mark followed by its message and a
// normal row as its path.
std::vector<std::string> Subjects(const std::vector<TLogRow>& rows) {
  std::vector<std::string> subjects;
  for (const TLogRow& row : rows) subjects.push_back(row[lcMark] + row[lcFile]);
  return subjects;
}

TEST_F(LogViewTest, TheTailStartsAfterTheFirstLineFeedOnAUnitBoundary) {
  std::string bytes;
  for (int i = 0; i < 40; ++i) {
    bytes += text::Utf8ToUtf16Le(Line("20.05.2024", "Deleted", "/f/" + std::to_string(i)) + "\r\n");
  }
  // A stray last byte (a write cut short) makes the size odd, and with it the tail's start.
  const std::string path = dir.WriteFile("_w.v214.log", bytes + "X");
  const std::size_t line_size = bytes.size() / 40;
  // With argument 1 the tail covers the last 1024 bytes. The stray byte makes that start offset
  // odd, inside a UTF-16 unit, so reading from it as is would pair the wrong bytes.
  ASSERT_EQ((bytes.size() + 1 - 1024) % 2, 1u);

  const std::vector<TLogRow> rows = LoadLastActions(path, 1);
  // The whole lines that begin after the start (the stray byte forms no unit).
  const std::size_t whole_lines = (1024 - 1) / line_size;
  ASSERT_EQ(rows.size(), whole_lines);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i][lcMark], "");
    // The rows are the last whole_lines lines in file order, starting at /f/ numbered 40 -
    // whole_lines.
    EXPECT_EQ(rows[i][lcFile], "/f/" + std::to_string(40 - whole_lines + i));
  }

  // A file within the limit is read from its start, past a byte-order mark.
  const std::string small = WriteUtf16(
      "small.v214.log", {Line("20.05.2024", "Deleted", "/1"), Line("20.05.2024", "Deleted", "/2")},
      /*byte_order_mark=*/true);
  EXPECT_EQ(Subjects(LoadLastActions(small, 3)), (std::vector<std::string>{"/1", "/2"}));
}

TEST_F(LogViewTest, TheTailWarnsTwiceThenOnceMoreAndRaisesTheLogEvents) {
  const std::string path = WriteUtf16(
      "_w.v214.log", {Line("bad", "Deleted", "/b1"), Line("20.05.2024", "Deleted", "/1"),
                      Line("bad", "Deleted", "/b2"), Line("bad", "Deleted", "/b3"),
                      Line("bad", "Deleted", "/b4"), Line("20.05.2024", "Deleted", "/2")});
  // The singleton logger collects the events; tracing and its interval are changed only around the
  // load and set back afterwards.
  TLogger::getInstance().setWriteIntervalInSecond(0);
  TLogger::SetTracingEnabled(true);
  // Earlier tests of this process may have left lines of their own.
  const std::size_t earlier = TLogger::getInstance().PendingLines().size();
  const std::vector<TLogRow> rows = LoadLastActions(path, 3);
  auto lines = TLogger::getInstance().PendingLines();
  // Drops what was queued before the load; min guards against a queue that shrank in the meantime.
  lines.erase(lines.begin(),
              lines.begin() + static_cast<std::ptrdiff_t>(std::min(earlier, lines.size())));
  TLogger::SetTracingEnabled(false);
  TLogger::getInstance().setWriteIntervalInSecond(8);

  const std::string read_error = LanguageText(kTextErrorReadingLog);
  const std::string damaged = LanguageText(kTextLogDamaged);
  // b1 and b2 each give a "#" read-error row in place. b3 and b4 together give a single "^"
  // damaged row, whose destination is the file path. The good lines keep their order.
  EXPECT_EQ(Subjects(rows), (std::vector<std::string>{"#" + read_error, "/1", "#" + read_error,
                                                      "^" + damaged, "/2"}));
  for (const TLogRow& row : rows) {
    if (row[lcMark].empty()) continue;
    EXPECT_EQ(row[lcAction], "Warning");
    EXPECT_EQ(row[lcDate] + row[lcTime], "");
    EXPECT_EQ(row[lcDestination], row[lcMark] == "^" ? path : "");
  }
  std::vector<std::string> raised;
  for (const std::string& line : lines) {
    const auto at = line.find("*** NotifyEvent(");
    if (at != line.npos && line.ends_with(")")) raised.push_back(line.substr(at));
  }
  // One event with 476 for each "#" row and one with 477 for the "^" row, each naming the file.
  EXPECT_EQ(raised, (std::vector<std::string>{"*** NotifyEvent(476, " + path + ")",
                                              "*** NotifyEvent(476, " + path + ")",
                                              "*** NotifyEvent(477, " + path + ")"}));
}

TEST_F(LogViewTest, ATailOfFewerThanTwoRowsOrNoFileShowsNothing) {
  const std::string one = WriteUtf16("one.v214.log", {Line("20.05.2024", "Deleted", "/1")});
  // A single good row is not shown; a missing path and a folder give no rows either.
  EXPECT_TRUE(LoadLastActions(one, 3).empty());
  EXPECT_TRUE(LoadLastActions(dir / "missing.v214.log", 3).empty());
  EXPECT_TRUE(LoadLastActions(dir.path(), 3).empty());
}

}  // namespace
}  // namespace bramble
