// A job log written and rolled over to its next part while the writer is killed at random
// moments: every record written before the kill is there, in order, each a whole line. The
// kernel cuts a write short when its process dies, so the record being written at the kill may
// stand cut at the end of the file; the next writer ends that line before its own records, so it
// never runs into a whole one.

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <memory>

#include "core/logs/keep_file_logger.h"
#include "core/logs/log_file_names.h"
#include "core/text/codec.h"
#include "core/time/date_time.h"
#include "support/file_checks.h"
#include "support/kill_loop.h"
#include "support/temp_dir.h"

namespace bramble::testing {
namespace {

const std::string kFolder = "/srv/old_files";
constexpr std::int64_t kPartLimit = 32 * 1024;

// Record n: its number and up to a few pages of text, so that writes cross page boundaries.
std::u16string Record(std::int64_t n) {
  std::u16string line = u"record ";
  for (char digit : std::to_string(n)) line += static_cast<char16_t>(digit);
  line += u' ';
  line.append(static_cast<std::size_t>(n * 7919 % 6000), u'x');
  return line;
}

// What the files hold, read in the order they were written.
struct Reading {
  std::int64_t last = 0;           // the last whole record
  std::int64_t last_in_parts = 0;  // the last whole record before the file under the log's name
  int cut_records = 0;             // records cut by a kill and ended by the next writer
  bool cut_at_end = false;         // the file under the log's name ends inside a record
};

class CrashLogRollOver : public ::testing::Test {
 protected:
  // Parts 1, 2 ... then the file under the log's name.
  std::vector<std::string> Files() const {
    std::vector<std::string> files;
    const LocalDateTime now = LocalNowFields();
    for (int index = 1;; ++index) {
      const std::string part = GetLogFileNameIndexed(settings_, kFolder, now, index);
      if (!Exists(part)) break;
      files.push_back(part);
    }
    files.push_back(LogFileNameForDate(settings_, kFolder, now));
    return files;
  }

  // Checks that the lines are records `first`, `first` + 1 ... each whole, where a line may also
  // be the start of the record that follows it (cut by a kill, ended by the next writer), and
  // the last file may end inside the next record.
  Reading Read(const std::vector<std::string>& files, std::int64_t first) const {
    Reading reading;
    std::int64_t expected = first;
    for (std::size_t f = 0; f < files.size(); ++f) {
      if (!Exists(files[f])) continue;
      const std::string bytes = dir_.ReadFile(files[f].substr(dir_.path().size() + 1));
      std::string_view rest = bytes;
      for (std::size_t end; (end = FindLineEnd(rest)) != std::string_view::npos;) {
        const std::u16string line = text::LeBytesToUtf16(rest.substr(0, end));
        rest.remove_prefix(end + 4);
        if (line == Record(expected)) {
          ++expected;
        } else if (line.size() < Record(expected).size() && Record(expected).starts_with(line)) {
          ++reading.cut_records;
        } else {
          ADD_FAILURE() << files[f] << ": a damaged line where record " << expected
                        << " belongs: " << text::Utf16ToUtf8(line.substr(0, 40));
          return reading;
        }
      }
      if (!rest.empty()) {
        const std::string whole = text::Utf16ToLeBytes(Record(expected) + u"\r\n");
        EXPECT_EQ(f + 1, files.size()) << files[f] << ", a part, ends inside a record";
        EXPECT_TRUE(whole.starts_with(rest)) << files[f] << " ends in a damaged piece";
        reading.cut_at_end = true;
      }
      if (f + 1 < files.size()) reading.last_in_parts = expected - 1;
    }
    reading.last = expected - 1;
    return reading;
  }

  static std::size_t FindLineEnd(std::string_view bytes) {
    for (std::size_t i = 0; i + 3 < bytes.size(); i += 2) {
      if (bytes.substr(i, 4) == std::string_view("\r\0\n\0", 4)) return i;
    }
    return std::string_view::npos;
  }

  TempDir dir_;
  const TLogSettings settings_{dir_.path() + "/", 0, 0};
};

TEST_F(CrashLogRollOver, AWriterKilledAtRandomLosesNoRecordAndDamagesNoWholeOne) {
  KillLoop loop(std::chrono::milliseconds(40));
  std::int64_t written = 0;  // the last whole record in the files
  std::int64_t first = 1;    // the first record in the files (checked parts are removed)
  std::size_t most_parts = 0;
  int cut_at_end = 0;
  std::unique_ptr<TKeepFileLogger> logger;  // made by each child for itself

  const int kills = CrashKills(30);
  for (int kill = 0; kill < kills; ++kill) {
    std::int64_t next = written + 1;
    ASSERT_TRUE(loop.KillOnce([&]() -> std::int64_t {
      if (!logger) logger = std::make_unique<TKeepFileLogger>(kFolder, settings_, kPartLimit);
      return logger->AddLog(Record(next)) ? next++ : -1;
    })) << loop.failure();
    SCOPED_TRACE(loop.Describe());
    const std::int64_t reported = loop.LastReported(written);
    const std::vector<std::string> files = Files();
    const Reading reading = Read(files, first);
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(reading.last == reported || reading.last == reported + 1)
        << "last record " << reading.last << ", last written " << reported;
    written = reading.last;
    cut_at_end += reading.cut_at_end ? 1 : 0;
    // The checked parts go, so that many kills do not pile up files.
    most_parts = std::max(most_parts, files.size() - 1);
    if (files.size() > 1) {
      for (std::size_t i = 0; i + 1 < files.size(); ++i) std::filesystem::remove(files[i]);
      first = reading.last_in_parts + 1;
    }
  }

  // The next writer, not killed, ends a cut record and goes on in the same file.
  ASSERT_EQ(NextRunInChild([&] {
              TKeepFileLogger next_logger(kFolder, settings_, kPartLimit);
              return next_logger.AddLog(Record(written + 1)) ? 0 : 1;
            }),
            0);
  const Reading after = Read(Files(), first);
  EXPECT_EQ(after.last, written + 1);
  EXPECT_FALSE(after.cut_at_end);
  std::cout << "[crash] log roll-over: " << loop.kills() << " kills, " << written
            << " records checked, " << cut_at_end << " kills cut a record (ended by the next "
            << "writer), up to " << most_parts << " parts at a kill (" << loop.Describe() << ")\n";
}

}  // namespace
}  // namespace bramble::testing
