#pragma once
// A job run for real on a temporary tree: the test thread is the main thread serving the loop,
// the clock is set, and every record that reaches OnAddLog is kept (without its date and time).

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "core/control/event_loop.h"
#include "core/control/process_main_loop.h"
#include "core/jobs/keep_file_item.h"
#include "core/scan/scan_folder_thread.h"
#include "platform/time/clock.h"
#include "support/temp_dir.h"

namespace bramble::testing {

// The local moment `local` as a file time stamp.
inline struct timespec Stamp(const LocalDateTime& local) {
  const auto since = FromLocal(local).time_since_epoch();
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since);
  return {static_cast<time_t>(seconds.count()),
          static_cast<long>(std::chrono::nanoseconds(since - seconds).count())};
}

// Sets the entry's last access and last write (a link's own, never its target's).
inline void SetTimes(const std::string& path, const LocalDateTime& local) {
  const struct timespec stamps[2] = {Stamp(local), Stamp(local)};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), stamps, AT_SYMLINK_NOFOLLOW), 0) << path;
}

// The names of a folder in the order its listing gives them, without "." and "..".
inline std::vector<std::string> ListingOrder(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(dir);
  return names;
}

class ScanRunTest : public ::testing::Test {
 protected:
  static constexpr LocalDateTime kNow{2024, 5, 20, 12, 0, 0, 0, 1};
  static constexpr LocalDateTime kOld{2024, 5, 10, 15, 0, 0, 0, 5};
  static constexpr LocalDateTime kYoung{2024, 5, 20, 11, 0, 0, 0, 1};

  ScanRunTest() : work(dir / "work") {
    SetShowIntervalForTesting(std::chrono::milliseconds(0));  // tests look at every text
    ::mkdir(work.c_str(), 0755);
    SetMainLoop(&loop);
    SetLocal(clock, kNow);
    SetClock(&clock);
    job.SetStartFolder(work);
    job.SetDoIt(TKeepFileAction::afReport);
    job.SetFileDate(TFileTimeType::ftLastWriteTime);
    job.SetKeepDate(1);
    job.SetPriority(TThreadPriority::tpNormal);  // an idle worker crawls on a busy machine
    job.OnAddLog = [this](TKeepFileItem&, const TLogRecord& logged) {
      const std::string record = logged.Text();
      EXPECT_TRUE(loop.IsMainThread());
      records.push_back(WithoutDateAndTime(record));
      const std::string last = records.back();  // a handler may add records itself
      if (on_record) on_record(last);
    };
    job.OnStatistic = [this](TKeepFileItem&, const std::string& text) {
      std::lock_guard lock(worker_side_mutex);
      last_progress = text;
    };
  }

  ~ScanRunTest() override {
    SetShowIntervalForTesting(std::chrono::milliseconds(100));
    SetClock(nullptr);
    SetMainLoop(nullptr);
  }

  static std::string WithoutDateAndTime(const std::string& record) {
    return record.substr(record.find('\t', record.find('\t') + 1) + 1);
  }

  // Writes a file under the work folder with both times set to `stamp`; returns its path.
  std::string File(const std::string& relative, const LocalDateTime& stamp,
                   const std::string& content = "abc") {
    const std::string path = dir.WriteFile("work/" + relative, content);
    SetTimes(path, stamp);
    return path;
  }

  // Serves the loop until the job's worker has ended (and told the job).
  bool ServeUntilEnded() {
    return loop.ServeUntil([this] { return job.Thread() == nullptr; }, std::chrono::seconds(60));
  }

  // Serves the loop until a record starting with `action` has arrived.
  bool ServeUntilRecord(const std::string& action,
                        std::chrono::milliseconds timeout = std::chrono::seconds(60)) {
    return loop.ServeUntil(
        [&] {
          return std::any_of(records.begin(), records.end(),
                             [&](const std::string& r) { return r.rfind(action + "\t", 0) == 0; });
        },
        timeout);
  }

  void Run() {
    job.SimplyStart();
    ASSERT_TRUE(job.Started());
    ASSERT_TRUE(ServeUntilEnded());
    EXPECT_FALSE(job.Started());
  }

  // Expected records without date and time.
  static std::string Record(const std::string& action, const std::string& subject,
                            const std::string& detail = "", const std::string& size = "") {
    return action + "\t" + subject + "\t" + detail + "\t" + size + "\t";
  }
  static std::string Short(const std::string& action, const std::string& subject) {
    return action + "\t" + subject + "\t\t";
  }
  std::string Started() const { return Record("Thread Started.", work, "(Kept Folder)"); }
  std::string Finished() const { return Record("Thread Finished.", work, "(Kept Folder)"); }
  std::string Stoped() const { return Record("Thread Stoped.", work, "(Kept Folder)"); }
  std::string ReportTotal(int count, const std::string& size) const {
    return Record("Report Total",
                  work + " :: Found " + std::to_string(count) + " old files, ( " + size + " )",
                  "(Kept Folder)");
  }
  // A report record of a file stamped kOld (as the C locale writes it).
  static std::string Report(const std::string& path, int size) {
    return Record("Report", path, "05/10/24 15:00:00 - old", std::to_string(size));
  }

  EventLoop loop;  // declared first: it must outlive the job, whose destructor may serve it
  ManualClock clock;
  TempDir dir;
  const std::string work;
  std::vector<std::string> records;
  std::function<void(const std::string&)> on_record;
  std::mutex worker_side_mutex;
  std::string last_progress;
  TKeepFileItem job;
};

}  // namespace bramble::testing
