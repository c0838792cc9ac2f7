// The disk-space alarms of the job manager's periodic check, on real job folders with the free
// space of their drive set by the test (and once read from a real, full file system).

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <clocale>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/control/disk_alarm.h"
#include "core/control/event_loop.h"
#include "core/control/keep_files.h"
#include "core/control/process_main_loop.h"
#include "core/logs/logger.h"
#include "platform/fs/disk_space.h"
#include "support/scratch_mount.h"
#include "support/temp_dir.h"

namespace bramble {
namespace {

// Free space is given in mebibytes by the tests and converted to bytes here.
constexpr std::int64_t kMiB = 1024 * 1024;
constexpr char kNotifyMark[] = "*** NotifyEvent(";

// The events raised while it lives, from the trace NotifyEvent writes: "521 <message>". Only the
// line that names the event and its message ends in ")"; the lines after it end otherwise.
class RaisedEvents {
 public:
  // start_ skips trace lines already pending, so only events raised while this object lives are
  // returned.
  RaisedEvents() {
    TLogger::getInstance().setWriteIntervalInSecond(0);  // no timed write takes lines away
    TLogger::SetTracingEnabled(true);
    start_ = TLogger::getInstance().PendingLines().size();
  }
  // Puts back tracing and the write interval that the constructor changed.
  ~RaisedEvents() {
    TLogger::SetTracingEnabled(false);
    TLogger::getInstance().setWriteIntervalInSecond(8);
  }

  // The events raised since the last call.
  std::vector<std::string> Take() {
    const std::vector<std::string> lines = TLogger::getInstance().PendingLines();
    std::vector<std::string> events;
    for (std::size_t i = start_; i < lines.size(); ++i) {
      // Lines without the mark, or with it but not ending in ")", are follow-on trace lines and
      // are skipped.
      const auto mark = lines[i].find(kNotifyMark);
      if (mark == std::string::npos || !lines[i].ends_with(")")) continue;
      // sizeof counts the terminating null, hence the minus one; pop_back then drops the closing
      // parenthesis.
      std::string event = lines[i].substr(mark + sizeof kNotifyMark - 1);
      event.pop_back();
      const auto comma = event.find(", ");
      // "NotifyEvent(522, Disk /d is full.)" becomes "522 Disk /d is full.": the code and message
      // are joined by one space instead of ", ".
      events.push_back(event.substr(0, comma) + " " + event.substr(comma + 2));
    }
    // Later calls start after the lines already seen, so each call returns only new events.
    start_ = lines.size();
    return events;
  }

 private:
  std::size_t start_ = 0;
};

class DiskAlarmTest : public ::testing::Test {
 protected:
  DiskAlarmTest() {
    // The main loop is registered before the manager is built on it, and unregistered only after
    // the manager is destroyed in the destructor.
    SetMainLoop(&loop);
    manager = std::make_unique<TKeepFiles>(loop);
    // Replaces the real free-space query: each asked drive is recorded, and the answer is whatever
    // free_bytes holds, with nullopt for a drive that cannot be asked.
    manager->FreeSpaceSource =
        [this](const std::string& asked_drive) -> std::optional<std::int64_t> {
      asked.push_back(asked_drive);
      return free_bytes;
    };
    // The mount point of the test folder, which is the drive name the alarm texts are expected to
    // carry.
    drive = MountPointOf(ReadMountInfo(), dir.path());
  }
  ~DiskAlarmTest() override {
    // Destroyed in the body so the manager goes while the loop and the event recorder still exist.
    manager.reset();
    SetMainLoop(nullptr);
  }

  // A disabled job (its schedule starts nothing) on its own folder below the test folder.
  TKeepFileItem& AddJob(const std::string& folder) {
    TKeepFileItem& job = manager->Items()[manager->Items().Add()];
    job.SetStartFolder(dir / folder);
    job.SetEnabled(false);
    return job;
  }

  // One periodic check with `mebibytes` free on every drive; the events it raised.
  std::vector<std::string> CheckWith(std::optional<std::int64_t> mebibytes) {
    // nullopt passes through as a drive that cannot be asked; otherwise mebibytes become bytes.
    free_bytes = mebibytes ? std::optional(*mebibytes * kMiB) : std::nullopt;
    manager->CheckTime();
    return events.Take();
  }

  std::string SizeAlarm(const std::string& size) const {
    return "521 Critical Disk space. Disk " + drive + ". Size " + size;
  }
  std::string FullAlarm() const { return "522 Disk " + drive + " is full."; }

  testing::TempDir dir;
  EventLoop loop;
  std::unique_ptr<TKeepFiles> manager;
  std::optional<std::int64_t> free_bytes;
  std::vector<std::string> asked;
  std::string drive;
  RaisedEvents events;
};

using Events = std::vector<std::string>;

TEST_F(DiskAlarmTest, AnAlarmEachTimeTheFreeSpaceCrossesAStep) {
  struct Pass {
    std::optional<std::int64_t> free_mib;
    const char* alarm;  // the size text of the alarm; null: none
    double last;        // the job's LastFreeDiskAlarm afterwards
  };
  const struct Case {
    const char* what;
    double last;
    std::vector<Pass> passes;
  } cases[] = {
      {"tenths of a GB below 1 GB",
       -1,
       {{512, "0.50 GB", 0.5},
        {491, nullptr, 0.5},  // 4.79 tenths round to 5 as 5 did
        {450, "0.44 GB", 450.0 / 1024}}},
      {"halves of a GB up to 5 GB",
       -1,
       {{3482, "3.40 GB", 3482.0 / 1024},
        {3379, nullptr, 3482.0 / 1024},  // 6.6 and 6.8 halves both round to 7
        {2970, "2.90 GB", 2970.0 / 1024}}},
      {"whole GB up to 20 GB, fives up to 50 GB",
       -1,
       {{20 * 1024, "20.00 GB", 20},
        {22 * 1024, nullptr, 20},
        {23 * 1024, "23.00 GB", 23},
        {19 * 1024, "19.00 GB", 19},
        {19046, nullptr, 19}}},
      {"a half step goes to the even neighbour", 1.5, {{1280, "1.25 GB", 1.25}}},
      {"nothing at 50 GB and more", 3, {{60 * 1024, nullptr, 3}, {50 * 1024, nullptr, 3}}},
      {"the first look at a roomy drive", -1, {{60 * 1024, nullptr, -1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TKeepFileItem& job = AddJob("work");
    // -1 appears where no alarm has been recorded yet; other values set a previous alarm's size in
    // GB.
    job.SetLastFreeDiskAlarm(c.last);
    for (const Pass& pass : c.passes) {
      SCOPED_TRACE(*pass.free_mib);
      // The alarm text shows the actual size, not the step: 450 MiB is 0.439 GB, shown as "0.44
      // GB", and that value is stored.
      EXPECT_EQ(CheckWith(pass.free_mib), pass.alarm ? Events{SizeAlarm(pass.alarm)} : Events{});
      EXPECT_DOUBLE_EQ(job.LastFreeDiskAlarm(), pass.last);
    }
    // Removes the job so the next case starts again with a single job.
    manager->Items().Delete(0);
  }
}

TEST_F(DiskAlarmTest, AFullDriveGivesOneFullAlarmAndNoSizeAlarm) {
  TKeepFileItem& job = AddJob("work");
  // Once free space reaches zero only the full alarm is raised; a repeat at zero raises nothing,
  // and 300 MiB afterwards gives a size alarm again.
  EXPECT_EQ(CheckWith(512), Events{SizeAlarm("0.50 GB")});
  EXPECT_EQ(CheckWith(0), Events{FullAlarm()});
  EXPECT_EQ(job.LastFreeDiskAlarm(), 0);
  EXPECT_EQ(CheckWith(0), Events{});
  EXPECT_EQ(CheckWith(300), Events{SizeAlarm("0.29 GB")});
  // Less than a mebibyte is nothing left.
  free_bytes = kMiB - 1;
  manager->CheckTime();
  EXPECT_EQ(events.Take(), Events{FullAlarm()});
}

TEST_F(DiskAlarmTest, ADriveThatCannotBeAskedCountsAsFull) {
  AddJob("work");
  // A failed query raises the full alarm once, like zero free space, and not again on the next
  // pass.
  EXPECT_EQ(CheckWith(std::nullopt), Events{FullAlarm()});
  EXPECT_EQ(CheckWith(std::nullopt), Events{});
}

TEST_F(DiskAlarmTest, EachDriveIsAskedOncePerPassWithItsFirstJobsAlarmState) {
  TKeepFileItem& first = AddJob("one");
  TKeepFileItem& second = AddJob("two");
  // Both jobs share one drive; the first job's 0.5 decides, so 512 MiB, also 0.5 GB, raises
  // nothing although the second job's -1 would.
  first.SetLastFreeDiskAlarm(0.5);
  second.SetLastFreeDiskAlarm(-1);

  EXPECT_EQ(CheckWith(512), Events{});
  EXPECT_EQ(asked, std::vector<std::string>{drive});
  EXPECT_EQ(CheckWith(450), Events{SizeAlarm("0.44 GB")});
  EXPECT_DOUBLE_EQ(first.LastFreeDiskAlarm(), 450.0 / 1024);
  EXPECT_EQ(second.LastFreeDiskAlarm(), -1);
  // One query per pass for the shared drive, and only the first job's state is updated.
  EXPECT_EQ(asked.size(), 2u);
}

TEST_F(DiskAlarmTest, AMissingFolderIsOnTheDriveOfItsNearestParent) {
  AddJob("missing/deeper");
  // The alarm names the test folder's drive because the folder's nearest existing parent lies
  // there.
  EXPECT_EQ(CheckWith(512), Events{SizeAlarm("0.50 GB")});
}

TEST_F(DiskAlarmTest, AJobWithoutAnAbsoluteFolderHasNoDrive) {
  TKeepFileItem& relative = manager->Items()[manager->Items().Add()];
  relative.SetStartFolder("relative/work");
  relative.SetEnabled(false);
  TKeepFileItem& empty = manager->Items()[manager->Items().Add()];
  empty.SetEnabled(false);
  EXPECT_EQ(CheckWith(512), Events{});
  // Neither a relative nor an empty start folder gives a drive, so nothing is asked and both
  // states stay -1.
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(relative.LastFreeDiskAlarm(), -1);
  EXPECT_EQ(empty.LastFreeDiskAlarm(), -1);
}

TEST_F(DiskAlarmTest, AFailingDiskCheckStillLetsTheScheduleRun) {
  ManualClock clock(FromLocal({2026, 6, 3, 14, 5, 6, 70, 0}));
  SetClock(&clock);
  TKeepFileItem& job = AddJob("work");
  int fired = 0;
  job.Scheduler().SetOnTimer([&fired](TScheduler&) { ++fired; });
  // Moves the clock past the default daily run so that this check has to fire the schedule's
  // timer.
  clock.Set(FromLocal({2026, 6, 5, 12, 0, 1, 0, 0}));  // the default daily run is due
  manager->FreeSpaceSource = [](const std::string&) -> std::optional<std::int64_t> {
    throw std::runtime_error("the drive went away");
  };
  // The throwing free-space query must be swallowed and the timer still fired, with no alarm state
  // recorded.
  EXPECT_NO_THROW(manager->CheckTime());
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(job.LastFreeDiskAlarm(), -1);
  SetClock(nullptr);
}

TEST_F(DiskAlarmTest, ARealFullFileSystemIsItsOwnDrive) {
  testing::ScratchMount disk(dir / "disk", "1m");
  if (!disk.mounted()) GTEST_SKIP() << disk.reason();
  const int fd = ::open((dir / "disk/filler").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
  ASSERT_GE(fd, 0);
  const std::string block(4096, 'f');
  // Writes until the file system refuses, leaving it with no free space.
  while (::write(fd, block.data(), block.size()) > 0) {
  }
  ::close(fd);
  // The test folder's drive has room; the full one is asked for real.
  manager->FreeSpaceSource = [this](const std::string& asked_drive) {
    // The test folder's drive reports 60 GB, where no alarm is raised, so the only event can come
    // from the full scratch drive.
    return asked_drive == drive ? std::optional<std::int64_t>(60 * 1024 * kMiB)
                                : SystemFreeSpace(asked_drive);
  };
  AddJob("work");
  TKeepFileItem& full = AddJob("disk/work");
  AddJob("disk/other");
  const std::string full_drive = MountPointOf(ReadMountInfo(), dir / "disk/work");
  ASSERT_NE(full_drive, drive);
  manager->CheckTime();
  // Two jobs on the full drive still give one alarm, because the drive is asked once per pass.
  EXPECT_EQ(events.Take(), Events{"522 Disk " + full_drive + " is full."});
  EXPECT_EQ(full.LastFreeDiskAlarm(), 0);
}

TEST(DiskFreeSizeText, TwoDecimalsWithTheGivenSeparator) {
  EXPECT_EQ(DiskFreeSizeText(0.5, '.'), "0.50 GB");
  EXPECT_EQ(DiskFreeSizeText(0.5, ','), "0,50 GB");
  // 450 / 1024 is 0.4394, which prints as "0.44".
  EXPECT_EQ(DiskFreeSizeText(450.0 / 1024, '.'), "0.44 GB");
  EXPECT_EQ(DiskFreeSizeText(49.99, '.'), "49.99 GB");
}

TEST_F(DiskAlarmTest, TheSizeTextFollowsTheLocalesDecimalSeparator) {
  const char* comma_locale = nullptr;
  for (const char* name :
       {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8", "nl_NL.UTF-8"}) {
    // setlocale returns null for a locale that is not installed; the first one found is used.
    if (std::setlocale(LC_NUMERIC, name)) {
      comma_locale = name;
      break;
    }
  }
  if (!comma_locale) GTEST_SKIP() << "no locale with a decimal comma is installed here";
  AddJob("work");
  const auto raised = CheckWith(512);
  // Restored before the expectation so the numeric locale is back to "C" whatever the result.
  std::setlocale(LC_NUMERIC, "C");
  EXPECT_EQ(raised, Events{SizeAlarm("0,50 GB")});
}

}  // namespace
}  // namespace bramble
