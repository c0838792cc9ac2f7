/*
 * Checks the text of log records: tab-separated fields opened by a dd.mm.yyyy date and a time with
 * milliseconds, total records that pick each action's counter, and the text given for sizes. The
 * plain and short records differ in their field counts, and totals put the folder, count and size
 * in one field.
 */
#include "core/scan/log_record.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/logs/size_text.h"
#include "core/scan/total_record.h"

namespace bramble {
namespace {

// Single-digit parts come out zero-padded: 05.03.2013 and 09:07:03.045.
const LocalDateTime kMade{2013, 3, 5, 9, 7, 3, 45, 2};

// Four given fields give seven with an empty last one, and five fill all seven; the short record
// has six fields, so five tabs.
TEST(LogRecord, SevenAndSixFieldLayouts) {
  EXPECT_EQ(FormatLogRecord(kMade, {"Deleted", "/w/a.txt", "", "120"}).Text(),
            "05.03.2013\t09:07:03.045\tDeleted\t/w/a.txt\t\t120\t");
  EXPECT_EQ(FormatLogRecord(kMade, {"Moved & Zip", "/w/a", "to file /d/a.zip", "10", "4"}).Text(),
            "05.03.2013\t09:07:03.045\tMoved & Zip\t/w/a\tto file /d/a.zip\t10\t4");
  const std::string ignored = FormatShortLogRecord(kMade, kRecordIgnored, "/w/x/").Text();
  EXPECT_EQ(ignored, "05.03.2013\t09:07:03.045\tIgnored\t/w/x/\t\t");
  EXPECT_EQ(std::count(ignored.begin(), ignored.end(), '\t'), 5);
}

// Each counter holds a distinct value, so the count in the text shows which counter the action
// read.
TEST(LogRecord, TotalRecordNamesTheActionsCounterAndSize) {
  TScanCounters counters;
  counters.FCountMove = 1;
  counters.FCountCopy = 2;
  counters.FCountDelete = 3;
  counters.FCountArchived = 4;
  counters.FCountFound = 5;
  const struct {
    TKeepFileAction action;
    const char* tail;
  } cases[] = {
      {TKeepFileAction::afMove,
       "Move Total\t/w :: Move 1 old files, (  7 byte )\t(Kept Folder)\t\t"},
      {TKeepFileAction::afCopy,
       "Copy Total\t/w :: Copy 2 old files, (  7 byte )\t(Kept Folder)\t\t"},
      {TKeepFileAction::afDelete,
       "Delete Total\t/w :: Delete 3 old files, (  7 byte )\t(Kept Folder)\t\t"},
      {TKeepFileAction::afRecycleBin,
       "RecycleBin Total\t/w :: RecycleBin 3 old files, (  7 byte )\t(Kept Folder)\t\t"},
      {TKeepFileAction::afMakeArchive,
       "Archived Total\t/w :: Archive 4 old files, (  7 byte )\t(Kept Folder)\t\t"},
      {TKeepFileAction::afReport,
       "Report Total\t/w :: Found 5 old files, (  7 byte )\t(Kept Folder)\t\t"},
      {static_cast<TKeepFileAction>(9),
       "Report Total\t/w :: Found 5 old files, (  7 byte )\t(Kept Folder)\t\t"},
  };
  for (const auto& c : cases) {
    const std::string record = TotalRecordNow(c.action, "/w", counters, 7).Text();
    // Skips past the second tab, dropping the date and time, which depend on the clock.
    EXPECT_EQ(record.substr(record.find('\t', record.find('\t') + 1) + 1), c.tail);
  }
}

// A unit takes over once the size reaches four fifths of it: 820 bytes is 0.80 Kb, while 900 Gb,
// about 0.88 Tb, shows as 0.9 Tb.
TEST(SizeText, EachUnitFromFourFifthsOfIt) {
  const struct {
    std::int64_t bytes;
    const char* text;
  } cases[] = {
      {0, " 0 byte"},          {5, " 5 byte"},       {800, "800 byte"},  // 0.78 Kb truncated to 0.7
      {820, "0.80 Kb"},        {1536, "1.50 Kb"},    {2'464'153, "2.3 Mb"}, {1LL << 30, "1.0 Gb"},
      {900LL << 30, "0.9 Tb"}, {3LL << 40, "3.0 Tb"}};
  for (const auto& c : cases) EXPECT_EQ(SizeToText(c.bytes), c.text) << c.bytes;
}

}  // namespace
}  // namespace bramble
