/*
 * Checks how log rows are classified and marked: LogRowKind maps an action to restorable, report
 * or information, LogRowFile picks the file a row refers to, and TLogTable's ToggleMark and
 * CheckRow set the mark text and keep the marked counts.
 */
#include "core/logview/log_table.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "support/temp_dir.h"

namespace bramble {
namespace {

using testing::TempDir;

TLogRow Row(const std::string& action, const std::string& file, const std::string& destination) {
  TLogRow row;
  row[lcAction] = action;
  row[lcFile] = file;
  row[lcDestination] = destination;
  return row;
}

TEST(LogTable, RowsKnowTheirKindAndTheFileTheyReferTo) {
  struct Case {
    const char* action;
    TLogRowKind kind;
    const char* file;
  };
  const Case cases[] = {
      {"Moved", TLogRowKind::Restorable, "/a/t"},     {"Copy", TLogRowKind::Restorable, "/a/t"},
      {"Moved & Zip", TLogRowKind::Restorable, "/a/t"}, {"Copy & Zip", TLogRowKind::Restorable, "/a/t"},
      {"Archived", TLogRowKind::Restorable, "/a/t"},  {"Report", TLogRowKind::Report, "/w/f"},
      {"Deleted", TLogRowKind::Information, ""},      {"Warning", TLogRowKind::Information, ""},
  };
  for (const Case& c : cases) {
    const TLogRow row = Row(c.action, "/w/f", "to file /a/t");
    EXPECT_EQ(LogRowKind(c.action), c.kind) << c.action;
    EXPECT_EQ(LogRowFile(row), c.file) << c.action;
  }
  // A restorable row whose destination holds only the "to file " prefix refers to no file.
  EXPECT_EQ(LogRowFile(Row("Moved", "/w/f", "to file ")), "");
}

TEST(LogTable, MarksCountAndARowWhoseFileIsGoneEndsWithAMinus) {
  TempDir dir;
  const std::string kept = dir.WriteFile("kept", "x");
  TLogTable table;
  table.Rows = {Row("Moved", "/w/a", "to file " + kept), Row("Report", kept, ""),
                Row("Report", dir / "gone", ""), Row("Deleted", "/w/b", "")};
  // A mark reads "+" when the file the row refers to exists and "-" when it is gone, and it stays
  // empty on information rows; only "+" rows are counted.
  for (std::size_t i = 0; i < table.Rows.size(); ++i) table.ToggleMark(i);
  EXPECT_EQ(table.Rows[0][lcMark], "+");
  EXPECT_EQ(table.Rows[1][lcMark], "+");
  EXPECT_EQ(table.Rows[2][lcMark], "-");
  EXPECT_EQ(table.Rows[3][lcMark], "");
  EXPECT_EQ(table.MarkedRestorable, 1);
  EXPECT_EQ(table.MarkedReport, 1);

  ::unlink(kept.c_str());
  // CheckRow notices that the file was deleted, turns the mark to "-" and takes the row out of
  // MarkedReport.
  table.CheckRow(1);
  EXPECT_EQ(table.Rows[1][lcMark], "-");
  EXPECT_EQ(table.MarkedReport, 0);
  table.ToggleMark(0);
  EXPECT_EQ(table.Rows[0][lcMark], "-");
  EXPECT_EQ(table.MarkedRestorable, 0);
}

}  // namespace
}  // namespace bramble
