// How long a run that writes 100,000 job log records spends in logging: straight through one
// logger, and through the log manager as a job does (folder lookup per record). There is no
// other program to compare with, so the figure stands alone.

#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <filesystem>
#include <string>

#include "core/logs/keep_file_logger.h"
#include "core/logs/keep_log_manager.h"
#include "core/logs/log_record.h"

namespace bramble {
namespace {

constexpr int kRecords = 100'000;

class ScratchFolder {
 public:
  ScratchFolder() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/bramble-bench-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern + "/";
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::string& path() const { return path_; }
  void Empty() const {
    for (const auto& entry : std::filesystem::directory_iterator(path_)) {
      std::filesystem::remove(entry.path());
    }
  }

 private:
  std::string path_;
};

// A typical "Moved" record: two paths, a size.
TLogRecord SampleRecord(int i) {
  const std::string name = "/srv/share/projects/2013/report_" + std::to_string(i) + ".docx";
  return MakeLogRecord("Moved", name, "to file /backup/old/projects/2013/report.docx", "48213");
}

void BM_AppendThroughLogger(benchmark::State& state) {
  ScratchFolder folder;
  const TLogSettings settings{folder.path(), 0, 0};
  const TLogRecord record = SampleRecord(4711);
  for (auto _ : state) {
    state.PauseTiming();
    folder.Empty();
    state.ResumeTiming();
    TKeepFileLogger logger("/srv/share/projects", settings);
    for (int i = 0; i < kRecords; ++i) benchmark::DoNotOptimize(logger.AddLog(record));
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_AppendThroughLogger)->Unit(benchmark::kMillisecond);

void BM_AppendThroughManager(benchmark::State& state) {
  ScratchFolder folder;
  const TLogRecord record = SampleRecord(4711);
  for (auto _ : state) {
    state.PauseTiming();
    folder.Empty();
    state.ResumeTiming();
    TKeepLogManager manager(TLogSettings{folder.path(), 0, 0});
    for (int job = 0; job < 20; ++job)
      manager.RegisterLogger("/srv/share/job" + std::to_string(job));
    manager.RegisterLogger("/srv/share/projects");
    for (int i = 0; i < kRecords; ++i) {
      benchmark::DoNotOptimize(manager.AddLog("/srv/share/projects", record));
    }
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_AppendThroughManager)->Unit(benchmark::kMillisecond);

// Making the record (date, time, fields) is the worker's part of the cost.
void BM_MakeRecords(benchmark::State& state) {
  for (auto _ : state) {
    for (int i = 0; i < kRecords; ++i) benchmark::DoNotOptimize(SampleRecord(i));
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_MakeRecords)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bramble
