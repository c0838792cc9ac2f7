#pragma once
// A log folder in a temporary folder, the clock standing on a chosen moment, and helpers to read
// job log files back.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/logs/log_record.h"
#include "core/logs/log_settings.h"
#include "core/text/codec.h"
#include "platform/fs/file_times.h"
#include "platform/time/clock.h"
#include "support/temp_dir.h"

namespace bramble::testing {

// Tuesday, 5 March 2013, 10:00.
inline constexpr LocalDateTime kMarch5{2013, 3, 5, 10, 0, 0, 0, 2};

class JobLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetLocal(clock_, kMarch5);
    SetClock(&clock_);
  }
  void TearDown() override { SetClock(nullptr); }

  TLogSettings Settings(int mode, int max_log_size = 0) const {
    return {dir_.path() + "/", mode, max_log_size};
  }

  // The lines of a UTF-16LE log file, each split into its fields; fails the test on a line
  // without CR LF.
  std::vector<TLogRecord> ReadRecords(const std::string& path) const {
    const std::u16string text =
        text::LeBytesToUtf16(dir_.ReadFile(path.substr(dir_.path().size() + 1)));
    std::vector<TLogRecord> records;
    std::u16string_view rest = text;
    while (!rest.empty()) {
      const std::size_t end = rest.find(u"\r\n");
      EXPECT_NE(end, std::u16string_view::npos) << "line without CR LF";
      if (end == std::u16string_view::npos) break;
      records.push_back(LogRecordFromUtf16(rest.substr(0, end)));
      rest.remove_prefix(end + 2);
    }
    return records;
  }

  static void SetLastWrite(const std::string& path, const LocalDateTime& when) {
    FileTimes times;
    ASSERT_TRUE(GetFileTimes(path, times));
    times.last_write = FromLocal(when);
    ASSERT_TRUE(SetFileTimes(path, times));
  }

  TempDir dir_;
  ManualClock clock_;
};

}  // namespace bramble::testing
