/*
 * Checks a record's text: fields joined by tabs, each ending with a tab, with the date and
 * millisecond time from the fixture clock. A short record leaves both detail fields empty.
 */
#include "core/logs/log_record.h"

#include <gtest/gtest.h>

#include "core/logs/job_log_fixture.h"

namespace bramble::testing {
namespace {

using LogRecordTest = JobLogTest;

TEST_F(LogRecordTest, SevenAndSixFieldRecordsAndTheirText) {
  clock_.Advance(std::chrono::milliseconds(7));
  const TLogRecord moved = MakeLogRecord("Moved", "/w/a", "to file /d/a", "12");
  EXPECT_EQ(moved.Text(), "05.03.2013\t10:00:00.007\tMoved\t/w/a\tto file /d/a\t12\t");
  EXPECT_EQ(MakeShortLogRecord("NOT Included", "/w/b").Text(),
            "05.03.2013\t10:00:00.007\tNOT Included\t/w/b\t\t");
  EXPECT_EQ(LogRecordFromText(moved.Text()), moved);
  // Parsing round-trips a record, and empty text gives one empty field rather than none.
  EXPECT_EQ(LogRecordFromText("").Fields, std::vector<std::string>{""});
}

}  // namespace
}  // namespace bramble::testing
