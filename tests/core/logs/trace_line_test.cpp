/*
 * Checks two trace helpers by example: FormatWorkingSet groups bytes by threes with commas and
 * gives empty text for zero, and TraceFilePath appends base name, dash, date and .TXT to the
 * folder.
 */
#include "core/logs/trace_line.h"

#include <gtest/gtest.h>

namespace bramble {
namespace {

TEST(TraceLine, WorkingSetUsesThousandsGroupsAndIsEmptyForZero) {
  const std::pair<std::uint64_t, const char*> cases[] = {
      {0, ""},
      {7, "7"},
      {999, "999"},
      {1000, "1,000"},
      {12345678, "12,345,678"},
      {4294967296, "4,294,967,296"},
  };
  for (const auto& [bytes, text] : cases) EXPECT_EQ(FormatWorkingSet(bytes), text) << bytes;
}

TEST(TraceLine, FileNameCarriesTheDate) {
  EXPECT_EQ(TraceFilePath("/opt/b/", "log", {2013, 3, 5, 23, 59, 59, 999, 2}),
            "/opt/b/log-2013-03-05.TXT");
}

}  // namespace
}  // namespace bramble
