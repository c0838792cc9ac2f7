/*
 * Drives TScheduler through a manual clock to pin down its defaults, how it reads time text, when
 * each mode's next run falls and when the periodic check fires, its date texts, copying, and its
 * stored block. SetUp installs the fixture's ManualClock before any schedule is built, because a
 * new schedule takes its last run and its time of day from the clock. Each scenario follows the
 * same order: it sets the clock with SetNow, records a run with CheckNow through LastRunAt, then
 * asks GetControlTime or runs CheckTime through FiresAt.
 */
#include "core/jobs/scheduler.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

#include "core/io/byte_stream.h"

namespace bramble {
namespace {

using namespace std::string_literals;

// June 2026: the 1st is a Monday, far from any summer-time change.
LocalDateTime June(int day, int hour = 0, int minute = 0, int second = 0, int millisecond = 0) {
  return {2026, 6, day, hour, minute, second, millisecond, 0};
}

TDateTime Moment(const LocalDateTime& local) {
  return EncodeDateTime(local);
}

class SchedulerTest : public ::testing::Test {
 protected:
  void SetUp() override { SetClock(&clock_); }
  // The clock is removed again because clock_ dies with the fixture, and a later test must not
  // read through that pointer.
  void TearDown() override { SetClock(nullptr); }

  void SetNow(const LocalDateTime& local) { SetLocal(clock_, local); }

  // Records a run at `moment` the way the "Scan Now!" button does.
  void LastRunAt(TScheduler& schedule, const LocalDateTime& moment) {
    SetNow(moment);
    schedule.CheckNow();
  }

  // Runs the periodic check at `moment` and says whether the schedule fired.
  bool FiresAt(TScheduler& schedule, const LocalDateTime& moment) {
    SetNow(moment);
    int fired = 0;
    // Exactly one call counts as fired, so a check that fires twice fails the test as well.
    schedule.SetOnTimer([&fired](TScheduler&) { ++fired; });
    schedule.CheckTime();
    // The handler holds the local counter by reference, so it is removed before returning; a later
    // CheckTime or CheckNow would otherwise call into a finished frame.
    schedule.SetOnTimer(nullptr);
    return fired == 1;
  }

  ManualClock clock_;
};

TEST_F(SchedulerTest, CalendarOfTheseTestsStartsOnMonday) {
  // Every case below depends on this: with June 1 a Monday, June 8 is the next Monday and June 2
  // to 7 run from Tuesday to Sunday.
  EXPECT_EQ(DecodeDateTime(Moment(June(1))).weekday, 1);
}

TEST_F(SchedulerTest, DefaultsComeFromTheClock) {
  // The 70 ms show that the default time keeps the clock's milliseconds, unlike SetTime, which
  // stores .999.
  SetNow(June(3, 14, 5, 6, 70));
  const TScheduler schedule;
  EXPECT_EQ(schedule.Week(), kEveryDay);
  EXPECT_EQ(schedule.Mode(), TScheduler::kDailyAt);
  EXPECT_EQ(schedule.OldTime(), Moment(June(3, 14, 5, 6, 70)));
  EXPECT_EQ(schedule.Time(), "14:05:06.070");
  // TimeValue is a fraction of a day: 14:05:06.070 gives about 0.587.
  EXPECT_LT(schedule.TimeValue(), 1.0);
  EXPECT_FALSE(schedule.ChekedTimeToday());
  EXPECT_EQ(schedule.Hours(), 0);
  EXPECT_EQ(schedule.Minutes(), 0);
}

TEST_F(SchedulerTest, TimeTextIsReadAtFixedPositions) {
  struct Case {
    const char* text;
    const char* stored;
  };
  // The hours come from the first two characters and the minutes from characters 4 and 5. When the
  // text is long enough, the seconds come from characters 7 and 8. Non-ASCII digits, values
  // outside 00–23 or 00–59, and a text too short for these positions all give midnight.
  // Milliseconds are never read and are always stored as 999.
  const Case cases[] = {
      {"12:00", "12:00:00.999"},
      {"23:59:59", "23:59:59.999"},
      {"12:34:56.789", "12:34:56.999"},
      {"12-34", "12:34:00.999"},  // separators unchecked
      {"12:00:00 and more", "12:00:00.999"},
      {"25:00", "00:00:00.999"},
      {"12:60", "00:00:00.999"},
      {"12:00:60", "00:00:00.999"},
      {"7:30", "00:00:00.999"},
      {"ab:cd", "00:00:00.999"},
      {"12:3x", "00:00:00.999"},
      {"12:00:3", "00:00:00.999"},
      {"", "00:00:00.999"},
      {"\xEF\xBC\x91\xEF\xBC\x92:00", "00:00:00.999"},  // full-width digits are not digits
      {"\xFF\xFE:00", "00:00:00.999"},
  };
  for (const auto& c : cases) {
    TScheduler schedule;
    // Setting 08:15 first shows that a rejected text does not keep the previous time but resets it
    // to 00:00:00.999.
    schedule.SetTime("08:15");
    schedule.SetTime(c.text);
    EXPECT_EQ(schedule.Time(), c.stored) << '"' << c.text << '"';
    EXPECT_LT(schedule.TimeValue(), 1.0) << c.text;
  }
}

TEST_F(SchedulerTest, OnlyARealModeChangeClearsTheFlag) {
  TScheduler schedule;
  schedule.SetChekedTimeToday(true);
  // Passing the current mode is no change, so the flag set just above survives; the raw value 9 is
  // accepted and read back unchanged.
  schedule.SetMode(TScheduler::kDailyAt);
  EXPECT_TRUE(schedule.ChekedTimeToday());
  schedule.SetMode(9);
  EXPECT_FALSE(schedule.ChekedTimeToday());
  EXPECT_EQ(schedule.Mode(), 9);
}

// The next run moment for one schedule state at one moment, and what it leaves of the flag.
struct NextRunCase {
  const char* name;
  std::int32_t mode;
  TWeek week;
  std::uint16_t minutes;
  std::uint16_t hours;
  LocalDateTime last_run;
  bool checked;
  LocalDateTime now;
  // It is compared with GetControlTime by exact equality, so a difference such as 12:00:00.000
  // against 12:00:00.999 fails the case.
  double next;  // 0 = never
  bool checked_after;
};

TEST_F(SchedulerTest, NextRunMoments) {
  const TDateTime never = 0;
  // Raw modes as used here: 0 adds Minutes to the last run, 1 adds Hours, 2 runs daily at Time
  // (12:00:00.999 after SetTime), and 9 returns the last run itself. For example, 30 hours from
  // June 3 10:00 give June 4 16:00. A missed daily run comes back as the day after the last run,
  // June 2 12:00:00.999, which is already due. A day that is not allowed moves the answer to
  // midnight of the next allowed day, June 8, and a day carried by the interval moves it on to
  // June 9.
  const NextRunCase cases[] = {
      {"no day allowed", 2, 0, 0, 0, June(2, 12), false, June(3, 8), never, false},
      {"only the unused bit", 0, 0x80, 30, 0, June(2, 12), false, June(3, 8), never, false},
      {"daily, last run yesterday", 2, kEveryDay, 0, 0, June(2, 12, 0, 1), true, June(3, 11),
       Moment(June(3, 12, 0, 0, 999)), false},
      {"daily, fired today", 2, kEveryDay, 0, 0, June(3, 12, 0, 1), true, June(3, 12, 0, 30),
       Moment(June(4, 12, 0, 0, 999)), true},
      {"daily, missed three days", 2, kEveryDay, 0, 0, June(1, 12, 0, 5), false, June(4, 8),
       Moment(June(2, 12, 0, 0, 999)), false},
      {"daily, started by hand this morning", 2, kEveryDay, 0, 0, June(3, 9), false,
       June(3, 12, 0, 30), Moment(June(3, 12)), false},
      {"daily, today not allowed", 2, dwMonday, 0, 0, June(1, 12, 0, 1), true, June(2, 12, 0, 30),
       Moment(June(8, 12)), false},
      {"minutes carry into the next day", 0, kEveryDay, 30, 0, June(3, 23, 50, 10), true,
       June(3, 23, 55), Moment(June(4, 0, 20, 10)), false},
      {"hours carry into the next day", 1, kEveryDay, 0, 30, June(3, 10), false, June(3, 11),
       Moment(June(4, 16)), false},
      {"interval, last run yesterday", 0, kEveryDay, 30, 0, June(2, 10), false, June(3, 8),
       Moment(June(2)), false},
      {"interval, today not allowed", 0, dwMonday, 30, 0, June(3, 9), false, June(3, 10),
       Moment(June(8)), false},
      {"interval, today not allowed, days carried", 1, dwMonday, 0, 30, June(3, 10), false,
       June(3, 11), Moment(June(9)), false},
      {"interval, last run days back, today not allowed", 0, dwMonday, 30, 0, June(1, 10), false,
       June(5, 8), Moment(June(8)), false},
      {"other mode, today allowed", 9, kEveryDay, 0, 0, June(2, 10), false, June(3, 8),
       Moment(June(2, 10)), false},
      {"other mode, today not allowed", 9, dwMonday | dwTuesday, 0, 0, June(2, 10), false,
       June(5, 8), Moment(June(8)), false},
  };
  for (const auto& c : cases) {
    TScheduler schedule;
    // SetMode comes first because a change of mode clears the flag; the table's flag is set last
    // so no earlier step can change it.
    schedule.SetMode(c.mode);
    schedule.SetWeek(c.week);
    schedule.SetMinutes(c.minutes);
    schedule.SetHours(c.hours);
    schedule.SetTime("12:00");
    LastRunAt(schedule, c.last_run);
    schedule.SetChekedTimeToday(c.checked);
    SetNow(c.now);
    // GetControlTime may itself change the flag: in "daily, last run yesterday" a new day turns
    // true into false, which checked_after records.
    EXPECT_EQ(schedule.GetControlTime(), c.next) << c.name;
    EXPECT_EQ(schedule.ChekedTimeToday(), c.checked_after) << c.name;
  }
}

TEST_F(SchedulerTest, DailyRunFiresOnceAfterItsMoment) {
  TScheduler schedule;
  schedule.SetTime("12:00");
  LastRunAt(schedule, June(2, 12, 0, 1));

  EXPECT_FALSE(FiresAt(schedule, June(3, 11, 59, 59, 999)));
  // Time is 12:00:00.999 and must be strictly passed, so 12:00:01 is the first moment checked here
  // that fires.
  EXPECT_FALSE(FiresAt(schedule, June(3, 12, 0, 0, 999)));  // the moment itself is not past
  EXPECT_TRUE(FiresAt(schedule, June(3, 12, 0, 1)));
  // Firing records the check moment as the last run, so the next day's moment is counted from June
  // 3.
  EXPECT_EQ(schedule.OldTime(), Moment(June(3, 12, 0, 1)));
  EXPECT_TRUE(schedule.ChekedTimeToday());
  EXPECT_FALSE(FiresAt(schedule, June(3, 12, 0, 30)));
  EXPECT_FALSE(FiresAt(schedule, June(3, 23, 59, 59)));
  EXPECT_EQ(schedule.GetControlTime(), Moment(June(4, 12, 0, 0, 999)));
  // A check after midnight does not fire but clears the flag left by yesterday's run.
  EXPECT_FALSE(FiresAt(schedule, June(4, 0, 0, 1)));
  EXPECT_FALSE(schedule.ChekedTimeToday());  // a new day
  EXPECT_TRUE(FiresAt(schedule, June(4, 12, 0, 1)));
}

TEST_F(SchedulerTest, MissedDailyRunIsMadeUpOnceAtTheFirstCheck) {
  TScheduler schedule;
  schedule.SetTime("12:00");
  LastRunAt(schedule, June(1, 12, 0, 5));

  // The first check after missed days fires at once, at 8:00 before the daily time; after it
  // neither 12:00:30 nor 18:00 fires again that day.
  EXPECT_TRUE(FiresAt(schedule, June(4, 8)));
  EXPECT_FALSE(FiresAt(schedule, June(4, 12, 0, 30)));
  EXPECT_FALSE(FiresAt(schedule, June(4, 18)));
  EXPECT_TRUE(FiresAt(schedule, June(5, 12, 0, 1)));
}

TEST_F(SchedulerTest, DailyRunFiresInItsMinuteAfterAManualStartThatDay) {
  TScheduler schedule;
  schedule.SetTime("12:00");
  int runs = 0;
  schedule.SetOnTimer([&runs](TScheduler&) { ++runs; });
  LastRunAt(schedule, June(3, 9));
  // CheckNow runs the handler at once, so a manual start runs the job immediately.
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(schedule.ChekedTimeToday());  // a manual start leaves the flag alone

  EXPECT_FALSE(FiresAt(schedule, June(3, 11, 59, 59)));
  // After a manual start that day the daily moment is 12:00:00.000 (see the table). So half a
  // second into the minute already fires, unlike the 12:00:00.999 of an untouched day.
  EXPECT_TRUE(FiresAt(schedule, June(3, 12, 0, 0, 500)));
  EXPECT_FALSE(FiresAt(schedule, June(3, 12, 0, 40)));
}

TEST_F(SchedulerTest, IntervalCountsFromTheLastRun) {
  TScheduler schedule;
  schedule.SetMode(TScheduler::kEveryMinutes);
  schedule.SetMinutes(30);
  LastRunAt(schedule, June(3, 10));

  // Exactly 30 minutes after the run is not yet due, but one millisecond more is. The new last run
  // then moves the next moment to 11:00:00.001.
  EXPECT_FALSE(FiresAt(schedule, June(3, 10, 30)));
  EXPECT_TRUE(FiresAt(schedule, June(3, 10, 30, 0, 1)));
  EXPECT_EQ(schedule.GetControlTime(), Moment(June(3, 11, 0, 0, 1)));
  EXPECT_FALSE(schedule.ChekedTimeToday());  // interval modes never keep the flag
  EXPECT_TRUE(FiresAt(schedule, June(3, 11, 0, 0, 2)));
}

TEST_F(SchedulerTest, IntervalRunFromAnEarlierDayIsDueAtTheFirstCheck) {
  TScheduler schedule;
  schedule.SetMode(TScheduler::kEveryHours);
  schedule.SetHours(5);
  LastRunAt(schedule, June(2, 22));
  // 22:00 plus 5 hours would be 03:00, yet a last run on an earlier day is treated as due at the
  // first check of the new day.
  EXPECT_TRUE(FiresAt(schedule, June(3, 0, 0, 0, 1)));
}

// A job allowed on Mondays only must not run on any other day, however long ago its last run
// was, and runs at the first check on Monday.
TEST_F(SchedulerTest, NeverFiresOnADayThatIsNotAllowed) {
  // The raw mode 9 is included so the day rule is checked for every mode used in the table.
  for (const std::int32_t mode : {0, 1, 2, 9}) {
    TScheduler schedule;
    schedule.SetMode(mode);
    schedule.SetWeek(dwMonday);
    schedule.SetMinutes(30);
    schedule.SetHours(2);
    schedule.SetTime("12:00");
    LastRunAt(schedule, June(1, 12, 0, 1));
    for (int day = 2; day <= 7; ++day) {
      for (const int hour : {0, 1, 8, 12, 23}) {
        EXPECT_FALSE(FiresAt(schedule, June(day, hour, 0, 30))) << mode << " day " << day;
      }
    }
    // Mode 2 waits for the daily time on Monday; modes 0, 1 and 9 fire at the first check after
    // midnight.
    const LocalDateTime monday = mode == 2 ? June(8, 12, 0, 1) : June(8, 0, 0, 1);
    EXPECT_TRUE(FiresAt(schedule, monday)) << mode;
  }
}

TEST_F(SchedulerTest, NoAllowedDayNeverFires) {
  TScheduler schedule;
  schedule.SetWeek(0);
  schedule.SetTime("12:00");
  LastRunAt(schedule, June(1, 12));
  // The trailing space is part of the expected text.
  EXPECT_EQ(schedule.NextTimer(), "never ");
  for (const int day : {2, 3, 9}) EXPECT_FALSE(FiresAt(schedule, June(day, 12, 0, 30)));
}

TEST_F(SchedulerTest, TextsUseTheLocaleDateAndTime) {
  // With LC_TIME set to C, the locale-dependent texts come out as month/day/two-digit year, as the
  // strings below expect.
  ASSERT_NE(std::setlocale(LC_TIME, "C"), nullptr);
  TScheduler schedule;
  schedule.SetMode(TScheduler::kEveryHours);
  schedule.SetHours(1);
  LastRunAt(schedule, June(3, 23, 0, 7));
  EXPECT_EQ(schedule.LastTimer(), "06/03/26 23:00:07");
  // One hour after 23:00:07 carries into June 4.
  EXPECT_EQ(schedule.NextTimer(), "06/04/26 00:00:07");
  LastRunAt(schedule, June(3));
  EXPECT_EQ(schedule.LastTimer(), "06/03/26");  // midnight shows the date only
}

TEST_F(SchedulerTest, CopyTakesEverythingButTheHandler) {
  SetNow(June(3, 9));
  TScheduler source;
  source.SetWeek(dwSaturday | dwSunday);
  source.SetMode(TScheduler::kEveryMinutes);
  source.SetMinutes(45);
  source.SetHours(3);
  source.SetTime("06:30");
  source.SetChekedTimeToday(true);
  int source_runs = 0;
  source.SetOnTimer([&source_runs](TScheduler&) { ++source_runs; });

  SetNow(June(4, 10));
  TScheduler target;
  target.Copy(&source);
  // A null source is ignored and leaves the copied values in place.
  target.Copy(nullptr);
  EXPECT_EQ(target.Week(), dwSaturday | dwSunday);
  EXPECT_EQ(target.Mode(), TScheduler::kEveryMinutes);
  EXPECT_EQ(target.Minutes(), 45);
  EXPECT_EQ(target.Hours(), 3);
  EXPECT_EQ(target.Time(), "06:30:00.999");
  // The last run comes from the source (June 3 9:00), not from the clock at the target's
  // construction (June 4 10:00).
  EXPECT_EQ(target.OldTime(), Moment(June(3, 9)));
  EXPECT_TRUE(target.ChekedTimeToday());
  EXPECT_FALSE(target.OnTimer());
  // The source's handler was not copied, so a manual start on the target does not reach
  // source_runs.
  target.CheckNow();
  EXPECT_EQ(source_runs, 0);
}

// The block as a job-list file holds it, field by field.
const std::string kHandBlock =
    "\x2A"                              // Week: Tuesday, Thursday, Saturday
    "\x01\x00\x00\x00"                  // Mode 1
    "\x00\x00\x00\x00\x00\x00\xE0\x3F"  // Time 0.5 = 12:00:00.000
    "\x00\x00\x00\x00\xD8\x8B\xE6\x40"  // last run 46174.75 = 2026-06-01 18:00
    "\x02\x01"                          // Hours 0x0102
    "\x1E\x00"                          // Minutes 30
    "\x01"s;                            // ChekedTimeToday

TEST_F(SchedulerTest, StoredBlockReadsAndWritesBackByteForByte) {
  // 1 + 4 + 8 + 8 + 2 + 2 + 1 bytes: week, mode, two doubles, hours, minutes and flag.
  ASSERT_EQ(kHandBlock.size(), TScheduler::kStoredSize);
  // The trailing "next" checks that loading stops exactly at the end of the block and leaves the
  // following data unread.
  const std::string data = kHandBlock + "next";
  ByteReader reader(data);
  TScheduler schedule;
  schedule.LoadFromStream(reader, 9);
  EXPECT_EQ(reader.Position(), TScheduler::kStoredSize);
  EXPECT_EQ(schedule.Week(), dwTuesday | dwThursday | dwSaturday);
  EXPECT_EQ(schedule.Mode(), 1);
  // A loaded time keeps its stored milliseconds; only SetTime forces .999.
  EXPECT_EQ(schedule.Time(), "12:00:00.000");
  EXPECT_EQ(schedule.OldTime(), Moment(June(1, 18)));
  // The fields are little-endian, so the bytes 02 01 read as 0x0102.
  EXPECT_EQ(schedule.Hours(), 0x0102);
  EXPECT_EQ(schedule.Minutes(), 30);
  EXPECT_TRUE(schedule.ChekedTimeToday());

  // No version from -1 to the largest int32 changes the layout, whether writing or reading.
  for (const std::int32_t version : {-1, 0, 1, 8, 9, std::numeric_limits<std::int32_t>::max()}) {
    std::string out;
    ByteWriter writer(out);
    schedule.SaveToStreamVer(writer, version);
    EXPECT_EQ(out, kHandBlock) << version;
    ByteReader again(out);
    TScheduler copy;
    copy.LoadFromStream(again, version);
    std::string out_again;
    ByteWriter writer_again(out_again);
    copy.SaveToStream(writer_again);
    EXPECT_EQ(out_again, kHandBlock) << version;
  }
}

TEST_F(SchedulerTest, CutBlockThrowsAndLeavesTheScheduleAlone) {
  // Every prefix shorter than the block, the empty one included, must throw and leave the defaults
  // taken from the clock at June 3 9:00.
  for (std::size_t size = 0; size < TScheduler::kStoredSize; ++size) {
    const std::string data = kHandBlock.substr(0, size);
    ByteReader reader(data);
    SetNow(June(3, 9));
    TScheduler schedule;
    EXPECT_THROW(schedule.LoadFromStream(reader, 9), TruncatedDataError) << size;
    EXPECT_EQ(schedule.Week(), kEveryDay) << size;
    EXPECT_EQ(schedule.Mode(), TScheduler::kDailyAt) << size;
    EXPECT_EQ(schedule.OldTime(), Moment(June(3, 9))) << size;
  }
}

// A damaged file can hold any double; the schedule must still answer without failing.
TEST_F(SchedulerTest, DamagedDateTimesDoNotBreakTheSchedule) {
  for (const double value : {std::numeric_limits<double>::quiet_NaN(), 1e300, -1e300,
                             std::numeric_limits<double>::infinity(), -693600.0}) {
    for (const std::int32_t mode : {0, 1, 2, 9}) {
      // The block is built field by field with the writer, putting the same damaged double in both
      // date-time slots and the largest uint16 in hours and minutes.
      std::string block;
      ByteWriter writer(block);
      writer.WriteUInt8(kEveryDay);
      writer.WriteInt32(mode);
      writer.WriteDouble(value);
      writer.WriteDouble(value);
      writer.WriteUInt16(0xFFFF);
      writer.WriteUInt16(0xFFFF);
      writer.WriteBool(false);
      ByteReader reader(block);
      TScheduler schedule;
      schedule.LoadFromStream(reader, 9);
      SetNow(June(3, 12));
      // No handler is set; the check and the text getters only have to finish and return
      // something.
      schedule.CheckTime();
      EXPECT_FALSE(schedule.Time().empty());
      EXPECT_FALSE(schedule.LastTimer().empty());
      EXPECT_FALSE(schedule.NextTimer().empty());
    }
  }
}

}  // namespace
}  // namespace bramble
