/*
 * Tests TJobRunMetrics by feeding job log records through AddRecord while a manual clock stands in
 * as the global clock, then reading per-job summaries back through Jobs(). The fixture installs
 * clock_ in its constructor and removes it in its destructor, so run start and end times are
 * kStart plus whatever the test advanced. The tests expect AddRecord to return true only for the
 * record that ends a run, and LastRun to change only when a run ends. They also check how errors
 * and per-action counts add up into totals, and which result a run gets.
 */
#include "core/metrics/job_run_metrics.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "core/scan/log_record.h"
#include "platform/time/clock.h"

namespace bramble {
namespace {

// Starting time of the manual clock in seconds; every expected Start and End below is an offset
// from it.
constexpr std::int64_t kStart = 1'700'000'000;

class JobRunMetricsTest : public ::testing::Test {
 protected:
  // The clock has to be installed before any record arrives, because the tests expect run times to
  // come from it; the destructor clears it so later tests do not read this clock.
  JobRunMetricsTest() : clock_(SystemTime(std::chrono::seconds(kStart))) { SetClock(&clock_); }
  ~JobRunMetricsTest() override { SetClock(nullptr); }

  // A record as the job writes it: date, time, action, subject, detail, size, archive size.
  bool Add(const TJobLabels& job, std::string action, std::string subject = "/w/a",
           std::string size = {}) {
    // The date and time fields are fixed strings, yet the tests expect times that follow clock_,
    // so only action, subject and size matter here.
    return runs_.AddRecord(job, TLogRecord{{"01.06.2024", "10:00:00.000", std::move(action),
                                            std::move(subject), "", std::move(size), ""}});
  }
  bool Add(std::string action, std::string subject = "/w/a", std::string size = {}) {
    return Add(job_, std::move(action), std::move(subject), std::move(size));
  }
  // Expects exactly one job; on an empty list it returns an empty TJobMetrics so the test goes on
  // past the failed check instead of reading front() of an empty vector.
  TJobMetrics Only() const {
    const std::vector<TJobMetrics> jobs = runs_.Jobs();
    EXPECT_EQ(jobs.size(), 1u);
    return jobs.empty() ? TJobMetrics{} : jobs.front();
  }

  ManualClock clock_;
  TJobRunMetrics runs_;
  const TJobLabels job_{1, "/srv/work/", "afMove"};
};

TEST_F(JobRunMetricsTest, LastRunHoldsOnlyTheLastEndedRunAndTotalsAddUp) {
  // A start record does not end a run, so AddRecord gives false.
  EXPECT_FALSE(Add("Thread Started.", "/srv/work/"));
  clock_.Advance(std::chrono::seconds(5));
  Add("Moved", "/srv/work/a", "100");
  Add("Moved & Zip", "/srv/work/b", "30");
  Add("Error", "/srv/work/c", "");  // a file it could not move: the run itself went on
  // A total line carries the summed bytes (100 + 30 = 130); the check below expects it not to be
  // counted as an action, so bytes are not doubled.
  Add("Move Total", "/srv/work/ :: Moved 2 files", "130");
  clock_.Advance(std::chrono::seconds(60));
  // Started at kStart, advanced 5 and then 60 seconds, so End is kStart + 65.
  EXPECT_TRUE(Add("Thread Finished.", "/srv/work/"));

  TJobMetrics job = Only();
  ASSERT_TRUE(job.LastRun);
  EXPECT_EQ(job.LastRun->Start, kStart);
  EXPECT_EQ(job.LastRun->End, kStart + 65);
  EXPECT_EQ(job.LastRun->Result, TRunResult::kFinished);
  // The error about a single file counts as one error, yet the run still ends as kFinished.
  EXPECT_EQ(job.LastRun->Tally.Errors, 1);
  ASSERT_EQ(job.LastRun->Tally.Actions.size(), 2u) << "totals are not files";
  EXPECT_EQ(job.LastRun->Tally.Actions.at("Moved").Bytes, 100);
  EXPECT_EQ(job.LastRun->Tally.Actions.at("Moved & Zip").Files, 1);

  // A second run that is stopped: while it runs the last run stays the first one.
  Add("Thread Started.", "/srv/work/");
  Add("Moved", "/srv/work/d", "7");
  // While the second run is open, LastRun still shows the first run's end.
  EXPECT_EQ(Only().LastRun->End, kStart + 65);
  // The stop record does not end the run; only the later Finished does, and the run's result
  // becomes kStopped.
  EXPECT_FALSE(Add("Thread Stoped.", "/srv/work/"));
  clock_.Advance(std::chrono::seconds(10));
  EXPECT_TRUE(Add("Thread Finished.", "/srv/work/"));

  job = Only();
  EXPECT_EQ(job.LastRun->Result, TRunResult::kStopped);
  // The clock was not advanced between the first end and this start, so both fall at kStart + 65.
  EXPECT_EQ(job.LastRun->Start, kStart + 65);
  EXPECT_EQ(job.LastRun->Tally.Errors, 0);
  ASSERT_EQ(job.LastRun->Tally.Actions.size(), 1u);
  EXPECT_EQ(job.LastRun->Tally.Actions.at("Moved").Files, 1);
  // Totals add up across runs: Moved files 1 + 1 = 2, bytes 100 + 7 = 107.
  EXPECT_EQ(job.Totals.Actions.at("Moved").Files, 2);
  EXPECT_EQ(job.Totals.Actions.at("Moved").Bytes, 107);
  EXPECT_EQ(job.Totals.Errors, 1);
  // Runs holds one count of ended runs per result, indexed by TRunResult as a number.
  EXPECT_EQ(job.Runs[static_cast<std::size_t>(TRunResult::kFinished)], 1);
  EXPECT_EQ(job.Runs[static_cast<std::size_t>(TRunResult::kStopped)], 1);
  EXPECT_EQ(job.Runs[static_cast<std::size_t>(TRunResult::kFailed)], 0);
}

struct ResultCase {
  const char* what;
  std::vector<std::pair<std::string, std::string>> records;  // action, subject
  TRunResult result;
};

TEST_F(JobRunMetricsTest, ARunFailsOnlyOnAnErrorAboutItsWorkFolder) {
  const ResultCase cases[] = {
      {"work folder cannot be opened",
       {{"Thread Started.", "/srv/work/"},
        {"Error", "/srv/work/"},
        {"Thread Finished.", "/srv/work/"}},
       TRunResult::kFailed},
      {"same folder written without its slash",
       {{"Thread Started.", "/srv/work/"},
        {"Error", "/srv/work"},
        {"Thread Finished.", "/srv/work/"}},
       TRunResult::kFailed},
      {"error about a file in the folder",
       {{"Thread Started.", "/srv/work/"},
        {"Error", "/srv/work/a.txt"},
        {"Thread Finished.", "/srv/work/"}},
       TRunResult::kFinished},
      {"stopped after its folder failed",
       {{"Thread Started.", "/srv/work/"},
        {"Error", "/srv/work/"},
        {"Thread Stoped.", "/srv/work/"},
        {"Thread Finished.", "/srv/work/"}},
       TRunResult::kFailed},
      // A refused start writes its error and nothing else: no start, no end record.
      {"start refused, work folder missing", {{"Error", "/srv/work/"}}, TRunResult::kFailed},
      {"start refused, destination impossible", {{"Error", "/srv/archive"}}, TRunResult::kFailed},
  };
  int index = 0;
  for (const ResultCase& c : cases) {
    // Each case gets its own job index so it starts from a fresh job, and with rising indices the
    // test takes that case's job as Jobs().back().
    const TJobLabels job{++index, "/srv/work/", "afMove"};
    bool ended = false;
    // Only the return value of the last record is kept; each case expects that last record to end
    // the run, even a lone Error when no start was written.
    for (const auto& [action, subject] : c.records) ended = Add(job, action, subject);
    EXPECT_TRUE(ended) << c.what;
    const TJobMetrics metrics = runs_.Jobs().back();
    ASSERT_TRUE(metrics.LastRun) << c.what;
    EXPECT_EQ(metrics.LastRun->Result, c.result) << c.what;
    // Every case holds exactly one Error record, so Errors is 1 whatever the result.
    EXPECT_EQ(metrics.LastRun->Tally.Errors, 1) << c.what;
    EXPECT_EQ(metrics.Runs[static_cast<std::size_t>(c.result)], 1) << c.what;
  }
}

TEST_F(JobRunMetricsTest, JobsOnOneFolderStayApart) {
  const TJobLabels report{2, "/srv/work/", "afReport"};
  Add("Thread Started.", "/srv/work/");
  // Both jobs write the same folder as their start subject; they are expected to stay separate
  // because their labels differ.
  Add(report, "Thread Started.", "/srv/work/");
  Add(report, "Report", "/srv/work/a", "5");
  Add(report, "Thread Finished.", "/srv/work/");

  const std::vector<TJobMetrics> jobs = runs_.Jobs();
  ASSERT_EQ(jobs.size(), 2u);
  EXPECT_EQ(jobs[0].Labels, job_);
  // job_ started but never ended, so it has no LastRun yet.
  EXPECT_FALSE(jobs[0].LastRun) << "still running";
  EXPECT_EQ(jobs[1].Labels, report);
  EXPECT_EQ(jobs[1].LastRun->Tally.Actions.at("Report").Bytes, 5);
}

}  // namespace
}  // namespace bramble
