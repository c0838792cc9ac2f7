// Run control of a job with a real worker: start refusals, stop, pause and continue, changes and
// destruction while the worker runs, and the worker's scheduling.

#include <cstdio>
#include <memory>

#include "core/jobs/keep_file_item_owner.h"
#include "core/scan/record_hand_over.h"
#include "core/scan/scan_folder_thread.h"
#include "core/scan/scan_run_fixture.h"
#include "platform/fs/file_utils.h"
#include "platform/process/thread_priority.h"

namespace bramble::testing {
namespace {

// Matches only records whose action is exactly "Report": "Report Total\t…" fails because a space,
// not a tab, follows "Report".
bool IsReport(const std::string& record) {
  return record.rfind("Report\t", 0) == 0;
}

// Starts a queued item at once and counts completions, so a test can check whether a job reported
// back to its owner.
class CompletionOwner final : public TKeepFileItemOwner {
 public:
  void GoToStartQueue(TKeepFileItem& item) override { item.SimplyStart(); }
  void ProcessCompleted(TKeepFileItem&) override { ++completed; }
  void RedrawFolderIcon(TKeepFileItem&) override {}
  int completed = 0;
};

// Observers here stop and pause the run at an exact file.
class ScanControlTest : public ScanRunTest {
 protected:
  // Switched off again in the destructor so that the setting does not carry over into later
  // suites.
  ScanControlTest() { SetRecordsAwaitedForTesting(true); }
  ~ScanControlTest() override { SetRecordsAwaitedForTesting(false); }

  void ThreeOldFiles() {
    File("a.txt", kOld);
    File("b.txt", kOld);
    File("c.txt", kOld);
  }
};

// A refused start writes one Error record and no Started record, and a second start with a valid
// folder then runs normally.
TEST_F(ScanControlTest, AMissingWorkFolderRefusesTheStartAndLeavesNoWorker) {
  const std::string missing = dir / "missing";
  job.SetStartFolder(missing);
  job.SimplyStart();
  EXPECT_EQ(records, std::vector<std::string>{Record("Error", missing, "Folder not found.")});
  EXPECT_FALSE(job.Started());
  EXPECT_EQ(job.Thread(), nullptr);  // nothing is left that anyone could wait for

  job.SetStartFolder(work);
  records.clear();
  job.SimplyStart();
  ASSERT_TRUE(ServeUntilEnded());
  EXPECT_EQ(records.front(), Started());
}

TEST_F(ScanControlTest, AFailedStartOfAPausedJobKeepsItsWorker) {
  ThreeOldFiles();
  on_record = [this](const std::string& record) {
    if (IsReport(record)) job.Pause();
  };
  job.SimplyStart();
  ASSERT_TRUE(ServeUntilRecord("Report"));
  TScanFolderThread* const paused = job.Thread();
  ASSERT_NE(paused, nullptr);
  // The work folder disappears while the worker is paused, so the next start fails its folder
  // check.
  ASSERT_EQ(::rename(work.c_str(), (work + ".gone").c_str()), 0);

  job.SimplyStart();
  EXPECT_EQ(records.back(), Record("Error", work, "Folder not found."));
  EXPECT_FALSE(job.Started());
  EXPECT_EQ(job.Thread(), paused);  // it has run: only its own end may take it away
  job.Stop();
  ASSERT_TRUE(ServeUntilEnded());
  EXPECT_EQ(records.back(), Finished());
}

TEST_F(ScanControlTest, AMissingDestinationIsCreatedOrRefusesTheStart) {
  job.SetDoIt(TKeepFileAction::afCopy);
  dir.WriteFile("plain-file", "");
  // The parent is a regular file, so the folder can never be created.
  const std::string impossible = dir / "plain-file/archive";
  job.SetDestination(impossible);
  job.SimplyStart();
  EXPECT_EQ(records,
            std::vector<std::string>{Record("Error", impossible, "Cannot create folder.")});
  EXPECT_FALSE(job.Started());
  EXPECT_EQ(job.Thread(), nullptr);

  // Three missing levels are created by one start.
  const std::string nested = dir / "new/archive/folder";
  job.SetDestination(nested);
  records.clear();
  Run();
  EXPECT_TRUE(FolderExists(nested));
  EXPECT_EQ(records.back(), Finished());
}

// Stopping right after the first Report gives five records: Started, that Report, Stoped, a total
// of one 3-byte file ("abc") and Finished.
TEST_F(ScanControlTest, StopWritesItsRecordThenTheWorkerEndsWithTotalsAndFinished) {
  ThreeOldFiles();
  on_record = [this](const std::string& record) {
    if (IsReport(record)) job.Stop();
  };
  Run();
  ASSERT_EQ(records.size(), 5u);
  EXPECT_TRUE(IsReport(records[1]));
  EXPECT_EQ(records[2], Stoped());
  EXPECT_EQ(records[3], ReportTotal(1, " 3 byte"));
  EXPECT_EQ(records[4], Finished());
}

TEST_F(ScanControlTest, APausedRunWaitsAndGoesOnWithContinueOrAnyStart) {
  ThreeOldFiles();
  job.Continue();  // an idle job without a worker is left alone
  EXPECT_FALSE(job.Started());
  int pauses = 2;
  on_record = [&](const std::string& record) {
    // Only the first two reports pause the run, so the third file runs through.
    if (IsReport(record) && pauses-- > 0) job.Pause();
  };
  job.SimplyStart();
  ASSERT_TRUE(ServeUntilRecord("Report"));
  EXPECT_FALSE(job.Started());
  ASSERT_NE(job.Thread(), nullptr);
  job.SetKeepDate(5);  // a paused worker still reads the settings
  // The value stays 1 while the paused worker still reads the settings.
  EXPECT_EQ(job.KeepDate(), 1);
  // Two records (Started and the first Report) are all that arrive in 200 ms, which shows that the
  // worker is held.
  EXPECT_FALSE(
      loop.ServeUntil([this] { return records.size() > 2; }, std::chrono::milliseconds(200)));

  job.Continue();
  EXPECT_TRUE(job.Started());
  ASSERT_TRUE(loop.ServeUntil([this] { return records.size() > 2; }, std::chrono::seconds(60)));
  EXPECT_FALSE(job.Started());  // paused again at the second file

  TScanFolderThread* const worker = job.Thread();
  job.SimplyStart();  // a start goes on with the same worker
  EXPECT_EQ(job.Thread(), worker);
  ASSERT_TRUE(ServeUntilEnded());
  EXPECT_EQ(std::count_if(records.begin(), records.end(), IsReport), 3);
  EXPECT_EQ(records.back(), Finished());
}

TEST_F(ScanControlTest, StoppingAPausedRunEndsIt) {
  ThreeOldFiles();
  on_record = [this](const std::string& record) {
    if (IsReport(record)) job.Pause();
  };
  job.SimplyStart();
  ASSERT_TRUE(ServeUntilRecord("Report"));
  job.Stop();
  ASSERT_TRUE(ServeUntilEnded());
  EXPECT_EQ(std::vector<std::string>(records.end() - 3, records.end()),
            (std::vector<std::string>{Stoped(), ReportTotal(1, " 3 byte"), Finished()}));
}

// Copy ends the paused worker and waits for its Finished record before taking the new settings.
TEST_F(ScanControlTest, CopyOntoARunningJobWaitsForItsWorkerFirst) {
  ThreeOldFiles();
  on_record = [this](const std::string& record) {
    if (IsReport(record)) job.Pause();
  };
  TKeepFileItem settings;
  settings.SetStartFolder(dir / "elsewhere");
  job.SimplyStart();
  ASSERT_TRUE(ServeUntilRecord("Report"));
  job.Copy(settings);
  EXPECT_EQ(job.Thread(), nullptr);
  EXPECT_EQ(job.StartFolder(), dir / "elsewhere");
  EXPECT_EQ(records.back(), Finished());
}

TEST_F(ScanControlTest, ADestroyedJobEndsItsWorkerAndWaitsForIt) {
  ThreeOldFiles();
  CompletionOwner owner;
  auto doomed = std::make_unique<TKeepFileItem>(&owner);
  doomed->Copy(job);
  // Sharing the handler sends this job's records into `records` too.
  doomed->OnAddLog = job.OnAddLog;
  on_record = [&](const std::string& record) {
    if (IsReport(record)) doomed->Pause();
  };
  // `Start` goes through the owner, whose `GoToStartQueue` calls `SimplyStart` directly.
  doomed->Start();
  ASSERT_TRUE(ServeUntilRecord("Report"));
  // The destructor ends the paused worker and waits for it, so the total and Finished records are
  // already in `records` when `reset` returns.
  doomed.reset();
  EXPECT_EQ(std::vector<std::string>(records.end() - 2, records.end()),
            (std::vector<std::string>{ReportTotal(1, " 3 byte"), Finished()}));
  EXPECT_EQ(owner.completed, 0);  // a job going away does not report back

  // A job whose start was refused for a missing folder must also be destroyed without waiting on
  // anything.
  auto never_ran = std::make_unique<TKeepFileItem>(&owner);
  never_ran->SetStartFolder(dir / "missing");
  never_ran->SimplyStart();
  EXPECT_EQ(never_ran->Thread(), nullptr);  // its worker was discarded without running
  never_ran.reset();
}

TEST_F(ScanControlTest, TheWorkerRunsWithTheJobsPriority) {
  ThreadScheduling seen;
  // Runs on the worker thread, so it samples the worker's own scheduling; the mutex guards `seen`
  // against the test thread.
  job.OnStatistic = [&](TKeepFileItem&, const std::string&) {
    std::lock_guard lock(worker_side_mutex);
    ReadThreadScheduling(CurrentThreadId(), seen);
  };
  job.SetPriority(TThreadPriority::tpIdle);
  Run();
  EXPECT_TRUE(seen.idle);
  job.SetPriority(TThreadPriority::tpLower);
  Run();
  EXPECT_EQ(seen, (ThreadScheduling{false, 5}));
}

}  // namespace
}  // namespace bramble::testing
