#pragma once
// What each job's runs did, learnt from the records the job writes to its log: the last whole run
// (its start, end, result and the files it handled per record word) and totals since the program
// started. Fed on the main thread, in the order the records were written.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/logs/log_record.h"

namespace bramble {

// A job as the metrics name it; a change of any part (a moved job, a new folder) is another job.
struct TJobLabels {
  int Index = 0;  // the job's place in the job list, from 1
  std::string Folder;
  std::string Action;  // the job's DoIt name: "afMove", ...

  friend auto operator<=>(const TJobLabels&, const TJobLabels&) = default;
};

enum class TRunResult { kFinished = 0, kStopped = 1, kFailed = 2 };
inline constexpr std::array kRunResults = {TRunResult::kFinished, TRunResult::kStopped,
                                           TRunResult::kFailed};
// "finished", "stopped", "failed".
std::string_view RunResultName(TRunResult result);

struct TActionTally {
  std::int64_t Files = 0;
  std::int64_t Bytes = 0;  // the size field of the records
};

struct TRunTally {
  // By the record's action word ("Moved", "Copy & Zip", ...).
  std::map<std::string, TActionTally, std::less<>> Actions;
  std::int64_t Errors = 0;
};

struct TLastRun {
  std::int64_t Start = 0;  // Unix time, seconds
  std::int64_t End = 0;
  TRunResult Result = TRunResult::kFinished;
  TRunTally Tally;
};

struct TJobMetrics {
  TJobLabels Labels;
  std::optional<TLastRun> LastRun;  // the last run that ended
  TRunTally Totals;
  std::array<std::int64_t, kRunResults.size()> Runs{};  // ended runs by result
};

class TJobRunMetrics {
 public:
  // Takes the record `job` wrote, stamped with the clock's now; true when it ended a run.
  bool AddRecord(const TJobLabels& job, const TLogRecord& record);
  // Every job heard of, ordered by its labels.
  std::vector<TJobMetrics> Jobs() const;

 private:
  struct TRunning {
    TLastRun Run;
    bool Stopped = false;
    bool Failed = false;
  };
  struct TJobState {
    TJobMetrics Metrics;
    std::optional<TRunning> Current;
  };
  void EndRun(TJobState& state, std::int64_t now);

  std::map<TJobLabels, TJobState> Jobs_;
};

}  // namespace bramble
