#pragma once
// A job run that acts on its old files: a destination beside the work folder, the run's settings
// installed (no pause between attempts unless a test asks), and what the worker shows and reports
// kept: the current-file texts (one per attempt) and the file statistics.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "core/scan/scan_run_fixture.h"
#include "core/settings/runtime_settings.h"

namespace bramble::testing {

class FileActionRunTest : public ScanRunTest {
 protected:
  FileActionRunTest() : dest(dir / "dest") {
    settings.WaitAfterEachAttempt = 0;
    InstallRuntimeSettings(settings);
    job.SetDestination(dest);
    job.OnScanedFile = [this](TKeepFileItem&, const std::string& text) {
      {
        std::lock_guard lock(worker_side_mutex);
        shown.push_back(text);
      }
      if (on_shown) on_shown(text);
    };
    job.OnFileStatistic = [this](TKeepFileItem&, std::int64_t size, std::int64_t archive_size) {
      std::lock_guard lock(worker_side_mutex);
      statistics.emplace_back(size, archive_size);
    };
  }
  ~FileActionRunTest() override { InstallRuntimeSettings(Settings{}); }

  // Settings for the next run.
  void UseSettings() { InstallRuntimeSettings(settings); }

  void RunAction(TKeepFileAction action) {
    job.SetDoIt(action);
    Run();
  }

  static std::vector<std::string> Sorted(std::vector<std::string> lines) {
    std::sort(lines.begin(), lines.end());
    return lines;
  }

  // The records between the start record and the total record, sorted.
  std::vector<std::string> Middle() const {
    if (records.size() < 3) return {};
    return Sorted({records.begin() + 1, records.end() - 2});
  }
  const std::string& TotalRecord() const { return records[records.size() - 2]; }

  // How often the worker showed "path - word".
  int TimesShown(const std::string& path, const std::string& word) {
    std::lock_guard lock(worker_side_mutex);
    return static_cast<int>(std::count(shown.begin(), shown.end(), path + " - " + word));
  }

  static std::string Packed(const std::string& action, const std::string& subject,
                            const std::string& target, std::int64_t size,
                            std::int64_t archive_size) {
    return action + "\t" + subject + "\tto file " + target + "\t" + std::to_string(size) + "\t" +
           std::to_string(archive_size);
  }
  static std::string Done(const std::string& action, const std::string& subject,
                          const std::string& target, std::int64_t size) {
    return Record(action, subject, "to file " + target, std::to_string(size));
  }
  std::string Total(const std::string& action, const std::string& verb, int count,
                    const std::string& size) const {
    return Record(
        action, work + " :: " + verb + " " + std::to_string(count) + " old files, ( " + size + " )",
        "(Kept Folder)");
  }

  Settings settings;
  const std::string dest;
  std::vector<std::string> shown;
  std::vector<std::pair<std::int64_t, std::int64_t>> statistics;
  // Called in the worker thread after a current-file text was kept, before the attempt it
  // announces: a test changes the disk there at an exact moment.
  std::function<void(const std::string&)> on_shown;
};

}  // namespace bramble::testing
