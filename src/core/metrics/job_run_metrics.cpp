/*
 * Builds metrics for each job from the log records fed through AddRecord. Each job keeps totals,
 * and between a thread-start record and a thread-finish record it keeps a running state in
 * Current. EndRun turns that state into LastRun, counts its result and clears Current. A stop only
 * marks the running state, and errors can mark it failed.
 */
#include "core/metrics/job_run_metrics.h"

#include <algorithm>
#include <charconv>
#include <chrono>

#include "core/scan/folder_path.h"
#include "core/scan/log_record.h"
#include "platform/time/clock.h"

namespace bramble {
namespace {

// The records of a file the run handled; each carries the file's size.
constexpr std::array<std::string_view, 8> kHandledFileWords = {
    kRecordMoved,   kRecordMovedZip,   kRecordCopy,     kRecordCopyZip,
    kRecordDeleted, kRecordRecycleBin, kRecordArchived, kRecordReport,
};

// Date, time, action, subject, detail, size, archive size.
constexpr std::size_t kActionField = 2;
constexpr std::size_t kSubjectField = 3;
constexpr std::size_t kSizeField = 5;

std::string_view Field(const TLogRecord& record, std::size_t index) {
  return index < record.Fields.size() ? std::string_view(record.Fields[index]) : std::string_view();
}

std::int64_t SizeOf(std::string_view text) {
  std::int64_t size = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), size);
  // Unparsable, zero or negative sizes count as 0; from_chars reads only a leading number.
  return error == std::errc() && size > 0 ? size : 0;
}

std::int64_t UnixNow() {
  return std::chrono::duration_cast<std::chrono::seconds>(GetClock().Now().time_since_epoch())
      .count();
}

void CountFile(TRunTally& tally, std::string_view word, std::int64_t size) {
  auto place = tally.Actions.find(word);
  // Looked up by string_view through the transparent comparator; a string key is built only on
  // first use.
  if (place == tally.Actions.end())
    place = tally.Actions.emplace(std::string(word), TActionTally{}).first;
  ++place->second.Files;
  place->second.Bytes += size;
}

}  // namespace

std::string_view RunResultName(TRunResult result) {
  switch (result) {
    case TRunResult::kFinished:
      return "finished";
    case TRunResult::kStopped:
      return "stopped";
    case TRunResult::kFailed:
      return "failed";
  }
  return "finished";
}

bool TJobRunMetrics::AddRecord(const TJobLabels& job, const TLogRecord& record) {
  const std::int64_t now = UnixNow();
  // The labels are stored on first sight so that Jobs() can report them.
  TJobState& state = Jobs_.try_emplace(job).first->second;
  state.Metrics.Labels = job;
  const std::string_view action = Field(record, kActionField);

  if (action == kRecordThreadStarted) {
    // A new start replaces any unfinished run without counting it.
    state.Current = TRunning{};
    state.Current->Run.Start = now;
    return false;
  }
  if (action == kRecordThreadStoped) {
    if (state.Current) state.Current->Stopped = true;
    return false;
  }
  if (action == kRecordThreadFinished) {
    // A finish with no run in progress is ignored.
    if (!state.Current) return false;
    EndRun(state, now);
    return true;
  }
  if (action == kRecordError) {
    ++state.Metrics.Totals.Errors;
    if (!state.Current) {
      // Only a refused start (a missing work folder, a destination that cannot be made) writes an
      // error outside a run: it is a run that failed at once, else the last result would go on
      // saying "finished" while the job does nothing.
      state.Current = TRunning{};
      state.Current->Run.Start = now;
      state.Current->Failed = true;
      ++state.Current->Run.Tally.Errors;
      EndRun(state, now);
      return true;
    }
    ++state.Current->Run.Tally.Errors;
    // An error on the job's own folder marks the run failed, while others are only counted; "/w/"
    // and "/w" compare equal.
    if (WithoutTrailingSlashes(std::string(Field(record, kSubjectField))) ==
        WithoutTrailingSlashes(job.Folder)) {
      state.Current->Failed = true;
    }
    return false;
  }
  if (std::find(kHandledFileWords.begin(), kHandledFileWords.end(), action) !=
      kHandledFileWords.end()) {
    // Each handled record counts once in the totals and, during a run, once in that run's tally.
    const std::int64_t size = SizeOf(Field(record, kSizeField));
    CountFile(state.Metrics.Totals, action, size);
    if (state.Current) CountFile(state.Current->Run.Tally, action, size);
  }
  return false;
}

void TJobRunMetrics::EndRun(TJobState& state, std::int64_t now) {
  TRunning& current = *state.Current;
  current.Run.End = now;
  // Failed outranks Stopped, which outranks Finished.
  current.Run.Result = current.Failed    ? TRunResult::kFailed
                       : current.Stopped ? TRunResult::kStopped
                                         : TRunResult::kFinished;
  // Runs is indexed by the enum value, 0 to 2.
  ++state.Metrics.Runs[static_cast<std::size_t>(current.Run.Result)];
  // Current is reset right after, so the moved-from run is never read.
  state.Metrics.LastRun = std::move(current.Run);
  state.Current.reset();
}

std::vector<TJobMetrics> TJobRunMetrics::Jobs() const {
  std::vector<TJobMetrics> jobs;
  jobs.reserve(Jobs_.size());
  // The order follows the map's ordering of the labels.
  for (const auto& [labels, state] : Jobs_) jobs.push_back(state.Metrics);
  return jobs;
}

}  // namespace bramble
