/*
 * Checks the text the schedule list shows and copies: day names from a week bit set, the purge
 * timetable for each scheduler mode, and the tab-separated clipboard text that
 * ScheduleClipboardText builds from ScheduleRowsOf. The clipboard test runs against a ManualClock
 * installed through SetClock and under the C time locale, so its dates come out in one fixed form.
 * The fixture removes the clock again in TearDown so that later tests see the real one.
 */
#include "core/editor/schedule_list.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "core/control/keep_file_list.h"
#include "core/jobs/keep_file_item.h"
#include "platform/time/clock.h"

namespace bramble {
namespace {

TEST(ScheduleList, DaysAreListedMondayFirst) {
  const struct {
    TWeek week;
    const char* text;
  } cases[] = {
      {kEveryDay, "Mon Tue Wed Thu Fri Sat Sun"},
      {dwSunday | dwMonday, "Mon Sun"},
      {dwWednesday, "Wed"},
      {0, ""},
      {0x80 | dwFriday, "Fri"},  // the unused bit shows nothing
  };
  // The week is streamed as an int so that a failing case prints its bits as a number.
  for (const auto& c : cases) EXPECT_EQ(WeekDaysText(c.week), c.text) << int{c.week};
}

TEST(ScheduleList, TimetableFollowsTheMode) {
  TScheduler schedule;
  schedule.SetMinutes(30);
  schedule.SetHours(5);
  schedule.SetTime("07:45");
  const struct {
    std::int32_t mode;
    const char* text;
  } cases[] = {
      {TScheduler::kEveryMinutes, "Purge every 30 minutes"},
      {TScheduler::kEveryHours, "Purge every 5 hours"},
      {TScheduler::kDailyAt, "Purge at 07:45"},
      {7, ""},
  };
  // One scheduler is reused and only its mode changes, so minutes, hours and time stay set for
  // every case. Mode 7 yields an empty timetable, as the last case expects.
  for (const auto& c : cases) {
    schedule.SetMode(c.mode);
    EXPECT_EQ(TimetableText(schedule), c.text) << c.mode;
  }
}

class ScheduleListClock : public ::testing::Test {
 protected:
  void SetUp() override {
    // With LC_TIME fixed to C, the dates in the expected clipboard text do not depend on the
    // machine's locale.
    ASSERT_NE(std::setlocale(LC_TIME, "C"), nullptr);
    // Tuesday 2 June 2026, 09:00.
    SetLocal(clock_, {2026, 6, 2, 9, 0, 0, 0, 0});
    SetClock(&clock_);
  }
  void TearDown() override { SetClock(nullptr); }

  ManualClock clock_;
};

TEST_F(ScheduleListClock, TwoJobsCopyAsHeaderAndRowsWithTabsAndCrLf) {
  TKeepFileList jobs;
  TKeepFileItem& daily = jobs[jobs.Add()];
  daily.SetStartFolder("/srv/in");
  daily.Description = "Incoming";
  daily.Scheduler().SetTime("12:00");
  // Per the expected row, stepping OldTime back by one moves the last purge from 06/02/26 09:00:00
  // to 06/01/26 09:00:00, while the next purge stays today at 12:00.
  daily.Scheduler().SetOldTime(daily.Scheduler().OldTime() - 1);  // yesterday 09:00
  TKeepFileItem& held = jobs[jobs.Add()];
  // The tab and the newline would break the row and column layout; the expected text shows each of
  // them replaced by a space.
  held.SetStartFolder("/tmp/odd\tname\nhere");
  held.SetEnabled(false);
  held.Scheduler().SetMode(TScheduler::kEveryHours);
  held.Scheduler().SetHours(2);
  // A disabled job with an empty week shows an empty Days cell and "never" as its next purge.
  held.Scheduler().SetWeek(0);

  const std::string text = ScheduleClipboardText(ScheduleRowsOf(jobs));
  EXPECT_EQ(text,
            "Job Folder\tDescription\tStatus\tDays\tSchedule\tLast purge time\tNext purge time\r\n"
            "/srv/in\tIncoming\t\tMon Tue Wed Thu Fri Sat Sun\tPurge at 12:00\t06/01/26 09:00:00\t"
            "06/02/26 12:00:00\r\n"
            "/tmp/odd name here\t\tDisabled\t\tPurge every 2 hours\t06/02/26 09:00:00\tnever");
}

TEST(ScheduleList, AnEmptyListCopiesTheHeaderOnly) {
  const std::string text = ScheduleClipboardText({});
  // Line ends only separate rows, as the last row of the previous test shows, so a header alone
  // holds no CRLF.
  EXPECT_EQ(text.find("\r\n"), std::string::npos);
  EXPECT_EQ(text.rfind("Job Folder\t", 0), 0u);
}

}  // namespace
}  // namespace bramble
