/*
 * Checks FormatDateTimeByPattern against two fixed moments. It covers field letters in either
 * case, zero padding up to the length of each run, mm read as minutes or as month depending on its
 * neighbours, and quoted or other text copied through.
 */
#include "core/logs/date_time_pattern.h"

#include <gtest/gtest.h>

namespace bramble {
namespace {

struct PatternCase {
  const char* pattern;
  const char* expected;
};

TEST(DateTimePattern, FieldsPaddingAndMinutesAfterHours) {
  const LocalDateTime afternoon{2013, 3, 5, 14, 7, 9, 120, 2};
  // Runs longer than a field's width add no digits (yyy and yyyyy give 2013, zzzz gives 120). mm
  // means minutes right after an hour and the month again after seconds.
  const PatternCase cases[] = {
      {"DD/MM/YY HH:MM:SS.ZZZ", "05/03/13 14:07:09.120"},
      {"dd/mm/yy hh:mm:ss.zzz", "05/03/13 14:07:09.120"},
      {"yyyy-mm-dd hh:nn", "2013-03-05 14:07"},
      {"d.m.y h:n:s.z", "5.3.13 14:7:9.120"},
      {"yyy|yyyyy", "2013|2013"},
      {"hh mm", "14 07"},              // minutes even without a colon between
      {"hh:nn:ss mm", "14:07:09 03"},  // after seconds, mm is the month again
      {"mm hh", "03 14"},
      {"dddd hhh nnn sss zzzz", "05 14 07 09 120"},
      {"'hh:mm' \"dd\" hh", "hh:mm dd 14"},
      {"'open", "open"},
      {"[at] #dd!", "[at] #05!"},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatDateTimeByPattern(c.pattern, afternoon), c.expected) << c.pattern;
  }
}

TEST(DateTimePattern, SmallValuesArePaddedToTheRunLength) {
  const LocalDateTime early{2005, 1, 2, 3, 4, 5, 6, 0};
  // A one-letter run prints the bare number, and a longer run pads with zeros to its length: z
  // gives 6, zz 06 and zzz 006.
  const PatternCase cases[] = {
      {"DD/MM/YY HH:MM:SS.ZZZ", "02/01/05 03:04:05.006"},
      {"d/m/yyyy h:n:s.z", "2/1/2005 3:4:5.6"},
      {"zz", "06"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatDateTimeByPattern(c.pattern, early), c.expected) << c.pattern;
  }
}

}  // namespace
}  // namespace bramble
