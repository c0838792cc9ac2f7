/*
 * Checks that file times survive a round trip through SetFileTimes and GetFileTimes to the
 * nanosecond, including times before 1970, on a file, a folder and a link. Setting times on a link
 * must leave its target untouched, and creation time is read but not written. The packed DOS times
 * are checked against local time and the 1980 to 2107 year range, and they come out invalid for
 * folders and missing entries. Times the clock type cannot hold are expected to clamp to its
 * maximum. Each test gets a fresh temporary folder that holds one file and one subfolder.
 */
#include "platform/fs/file_times.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <time.h>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/fs/file_utils.h"
#include "support/scoped_variable.h"
#include "support/temp_dir.h"

namespace bramble {
namespace {

using namespace std::chrono;
using testing::TempDir;

SystemTime Utc(int year, unsigned month, unsigned day, int hour, int minute, int second,
               long nanos = 0) {
  // Builds the moment from a calendar day plus clock fields, all taken as UTC; for example,
  // Utc(2020, 6, 15, 10, 0, 3, 123456789) is that day at 10:00:03.123456789.
  return sys_days{std::chrono::year(year) / month / day} + hours(hour) + minutes(minute) +
         seconds(second) + nanoseconds(nanos);
}

struct timespec ToTimespec(SystemTime moment) {
  // Flooring rather than truncating keeps tv_nsec within 0..999999999 for times before 1970:
  // 1969-12-31 23:59:58.5 is -1.5 s, which floors to -2 s and leaves 500000000 ns.
  const auto whole = floor<seconds>(moment);
  return {static_cast<time_t>(whole.time_since_epoch().count()),
          static_cast<long>((moment - whole).count())};
}

// Back-dates an entry itself (a link, not its target).
void BackDate(const std::string& path, SystemTime access, SystemTime write) {
  // utimensat takes the access stamp first and the write stamp second, and AT_SYMLINK_NOFOLLOW
  // makes it change a link itself.
  const struct timespec stamps[2] = {ToTimespec(access), ToTimespec(write)};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), stamps, AT_SYMLINK_NOFOLLOW), 0) << path;
}

class FileTimesTest : public ::testing::Test {
 protected:
  // Every test starts with a file holding "content" and an empty subfolder, both inside the
  // fixture's own temporary folder.
  FileTimesTest() {
    file_ = temp_.WriteFile("file", "content");
    folder_ = temp_ / "folder";
    ForceFolders(folder_);
  }

  TempDir temp_;
  std::string file_;
  std::string folder_;
};

TEST_F(FileTimesTest, SetThenGetKeepsEveryNanosecond) {
  const std::string link = temp_ / "link";
  ASSERT_EQ(::symlink(file_.c_str(), link.c_str()), 0);
  // Creation stays unset because SetFileTimes does not write it. The second case sits just before
  // the epoch and carries a single nanosecond, so lost precision or a sign slip would show.
  const FileTimes cases[] = {
      {std::nullopt, Utc(2020, 6, 15, 10, 0, 3, 123456789), Utc(2019, 1, 2, 3, 4, 5, 987654321)},
      {std::nullopt, Utc(1969, 12, 31, 23, 59, 58, 500000000), Utc(1979, 12, 31, 23, 59, 59, 1)},
  };
  for (const auto& path : {file_, folder_, link}) {
    for (const auto& wanted : cases) {
      ASSERT_TRUE(SetFileTimes(path, wanted)) << path;
      FileTimes got;
      ASSERT_TRUE(GetFileTimes(path, got)) << path;
      EXPECT_EQ(got.last_access, wanted.last_access) << path;
      EXPECT_EQ(got.last_write, wanted.last_write) << path;
    }
  }
}

TEST_F(FileTimesTest, SettingThroughALinkLeavesTheTargetAlone) {
  const std::string link = temp_ / "link";
  ASSERT_EQ(::symlink(file_.c_str(), link.c_str()), 0);
  const SystemTime old = Utc(2001, 2, 3, 4, 5, 6);
  BackDate(file_, old, old);

  // The link is given 2010, while its target was back-dated to 2001 above and must keep that.
  ASSERT_TRUE(
      SetFileTimes(link, {std::nullopt, Utc(2010, 1, 1, 0, 0, 0), Utc(2010, 1, 1, 0, 0, 0)}));

  FileTimes target;
  ASSERT_TRUE(GetFileTimes(file_, target));
  EXPECT_EQ(target.last_access, old);
  EXPECT_EQ(target.last_write, old);
}

TEST_F(FileTimesTest, CreationIsReadWhereKeptAndNeverSet) {
  FileTimes before;
  ASSERT_TRUE(GetFileTimes(file_, before));
  FileTimes wanted = before;
  wanted.creation = Utc(1990, 1, 1, 0, 0, 0);
  // Only creation differs from what was read, so if SetFileTimes wrote it, the read-back below
  // would no longer equal before.
  ASSERT_TRUE(SetFileTimes(file_, wanted));

  FileTimes after;
  ASSERT_TRUE(GetFileTimes(file_, after));
  EXPECT_EQ(after, before);
  // Where the file system reports no creation time, the DOS value must be the invalid marker.
  const std::int32_t expected =
      before.creation ? ToDosTime(ToLocal(*before.creation)) : kInvalidDosTime;
  EXPECT_EQ(GetCreationDosTime(file_), expected);
}

TEST_F(FileTimesTest, MissingEntries) {
  const std::string missing = temp_ / "missing";
  FileTimes times;
  EXPECT_FALSE(GetFileTimes(missing, times));
  EXPECT_FALSE(SetFileTimes(missing, times));
  EXPECT_EQ(GetCreationDosTime(missing), kInvalidDosTime);
  EXPECT_EQ(GetLastAccessDosTime(missing), kInvalidDosTime);
  EXPECT_EQ(GetLastWriteDosTime(missing), kInvalidDosTime);
}

TEST_F(FileTimesTest, DosTimesOfAFolderAreInvalid) {
  BackDate(folder_, Utc(2020, 1, 1, 0, 0, 0), Utc(2020, 1, 1, 0, 0, 0));
  FileTimes times;
  // Reading a folder's times works; only the DOS forms refuse a folder.
  EXPECT_TRUE(GetFileTimes(folder_, times));
  EXPECT_EQ(GetCreationDosTime(folder_), kInvalidDosTime);
  EXPECT_EQ(GetLastAccessDosTime(folder_), kInvalidDosTime);
  EXPECT_EQ(GetLastWriteDosTime(folder_), kInvalidDosTime);
}

TEST_F(FileTimesTest, DosTimesAreInLocalTime) {
  // In the POSIX TZ form "UTC-2", local time runs two hours ahead of UTC. So 10:00:03.7 UTC is
  // 12:00:03.7 locally and is expected as 12:00:02. Likewise 21:59:59 UTC on 1979-12-31 is still
  // 1979 locally, and 22:00:00 UTC on 2107-12-31 is already 2108.
  const testing::ScopedTimeZone zone("UTC-2");
  struct Case {
    SystemTime utc;
    std::int32_t packed;
  };
  const Case cases[] = {
      {Utc(2020, 6, 15, 10, 0, 3, 700000000), ToDosTime({2020, 6, 15, 12, 0, 2})},
      {Utc(1979, 12, 31, 21, 59, 59), kInvalidDosTime},  // still 1979 locally
      {Utc(1979, 12, 31, 22, 0, 0), ToDosTime({1980, 1, 1, 0, 0, 0})},
      {Utc(2107, 12, 31, 21, 59, 59), ToDosTime({2107, 12, 31, 23, 59, 58})},
      {Utc(2107, 12, 31, 22, 0, 0), kInvalidDosTime},  // 2108 locally
  };
  // Each check sets the stamp under test and puts this in-range moment in the other stamp, so a
  // mix-up between the two fields shows as a wrong value.
  const SystemTime other = Utc(2000, 1, 1, 0, 0, 0);
  for (const auto& c : cases) {
    BackDate(file_, c.utc, other);
    EXPECT_EQ(GetLastAccessDosTime(file_), c.packed);
    BackDate(file_, other, c.utc);
    EXPECT_EQ(GetLastWriteDosTime(file_), c.packed);
  }
}

TEST_F(FileTimesTest, TimesBeyondTheClockRangeAreClampedNotWrapped) {
  // Year 2286: past what SystemTime holds, within what ext4 and tmpfs keep.
  const struct timespec far[2] = {{10000000000, 999999999}, {10000000000, 999999999}};
  ASSERT_EQ(::utimensat(AT_FDCWD, file_.c_str(), far, 0), 0);
  struct stat entry {};
  ASSERT_EQ(::stat(file_.c_str(), &entry), 0);
  // Some file systems store a smaller value than the one asked for; then nothing beyond the clock
  // range can be read back, so the test is skipped.
  if (entry.st_mtim.tv_sec != far[1].tv_sec) GTEST_SKIP() << "file system clamps far times";

  FileTimes times;
  ASSERT_TRUE(GetFileTimes(file_, times));
  EXPECT_EQ(times.last_write, SystemTime::max());
  EXPECT_EQ(GetLastWriteDosTime(file_), kInvalidDosTime);
  EXPECT_TRUE(SetFileTimes(file_, times));  // and the clamped value can be written back
}

}  // namespace
}  // namespace bramble
