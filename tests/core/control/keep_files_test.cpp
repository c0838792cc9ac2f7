/*
 * Tests the job manager's scheduling and list handling: two jobs on one folder never run at once,
 * queue mode holds jobs to a limit, and the list survives saving, loading, damage and restarts.
 * Gates hold each job's worker at its first scanned file, so a started job stays running until the
 * test opens its gate. Finish opens one gate and then serves the event loop, because completions
 * and queue moves only happen while the loop is served. Places reads the queue order, so tests can
 * check how places shift after each completion or stop.
 */
#include "core/control/keep_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "core/control/event_loop.h"
#include "core/control/process_main_loop.h"
#include "core/logs/logger.h"
#include "support/temp_dir.h"

namespace bramble {
namespace {

using namespace std::chrono_literals;

// Holds each job's worker at its first file until the test lets that job go on. Handlers of the
// scanned-file event run on the worker's thread, so waiting there keeps the job running.
class Gates {
 public:
  // Blocks the calling worker thread until this job's gate or every gate is open. The predicate
  // form also returns at once when Open came before Wait, and it rides out spurious wakeups.
  void Wait(const TKeepFileItem* job) {
    std::unique_lock lock(mutex_);
    opened_.wait(lock, [&] { return all_open_ || open_.count(job) > 0; });
  }
  // A gate never closes again, so a job that scans more files after its first passes straight
  // through.
  void Open(const TKeepFileItem* job) {
    std::lock_guard lock(mutex_);
    open_.insert(job);
    opened_.notify_all();
  }
  // Used in teardown and wherever a test no longer cares about order, so that no worker stays
  // blocked in Wait.
  void OpenAll() {
    std::lock_guard lock(mutex_);
    all_open_ = true;
    opened_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable opened_;
  // Jobs are keyed by address, so a gate belongs to one item object and not to its folder or
  // description.
  std::set<const TKeepFileItem*> open_;
  bool all_open_ = false;
};

class KeepFilesTest : public ::testing::Test {
 protected:
  // The handler is set once for every job the manager runs. Because it blocks on the worker's
  // thread, each started job stays Started until its gate opens.
  KeepFilesTest() {
    SetMainLoop(&loop);
    manager = std::make_unique<TKeepFiles>(loop);
    manager->OnScanedFile = [this](TKeepFileItem& job, const std::string&) { gates.Wait(&job); };
  }
  // Gates open before the manager goes, since a worker still waiting in Wait would never end and
  // the manager's teardown would wait on it.
  ~KeepFilesTest() override {
    gates.OpenAll();
    manager.reset();
    SetMainLoop(nullptr);
  }

  // A report job on its own folder holding one file; `folder` is relative to the test folder.
  TKeepFileItem& AddJob(const std::string& folder) {
    // The file a.txt gives the scan at least one file to report, which is where OnScanedFile and
    // so the gate are reached. Report jobs leave the files where they are.
    const std::string path = dir / folder;
    dir.WriteFile(folder + "/a.txt", "x");
    TKeepFileItem& job = manager->Items()[manager->Items().Add()];
    job.SetStartFolder(path);
    job.SetDoIt(TKeepFileAction::afReport);
    job.SetPriority(TThreadPriority::tpNormal);
    job.Description = folder;
    return job;
  }

  // Idle needs both conditions: the job is no longer flagged as started and no worker thread is
  // held for it.
  static bool Idle(const TKeepFileItem& job) { return !job.Started() && job.Thread() == nullptr; }

  // Lets `job` finish and serves the loop until `done` holds.
  void Finish(TKeepFileItem& job, const std::function<bool()>& done) {
    gates.Open(&job);
    ASSERT_TRUE(loop.ServeUntil([&] { return Idle(job) && done(); }, 20s));
  }

  // Maps jobs that are not waiting to 0, and waiting jobs to their place in the queue, which the
  // tests show counts from 1.
  static std::vector<int> Places(const std::vector<TKeepFileItem*>& jobs) {
    std::vector<int> places;
    for (const auto* job : jobs)
      places.push_back(job->StartWaiting() ? job->NumberStartWaiting() : 0);
    return places;
  }

  testing::TempDir dir;
  EventLoop loop;
  Gates gates;
  std::unique_ptr<TKeepFiles> manager;
};

TEST_F(KeepFilesTest, TwoJobsOnOneFolderNeverRunTogether) {
  // Folders are compared with the ASCII letters folded, so "Data" and "data" count as one.
  ::mkdir((dir / "data").c_str(), 0755);
  // AddJob writes into each spelling's own path; the manager still has to treat the two start
  // folders as one.
  TKeepFileItem& first = AddJob("Data");
  TKeepFileItem& second = AddJob("data");
  first.Start();
  second.Start();
  EXPECT_TRUE(first.Started());
  EXPECT_FALSE(second.Started());
  // The second job is refused because the first runs on its folder, and it waits at place 1.
  EXPECT_EQ(Places({&second}), std::vector<int>{1});

  // When the first job ends, the manager starts the waiting job without another call to Start. It
  // then leaves the queue, so its place drops to 0.
  Finish(first, [&] { return second.Started(); });
  EXPECT_FALSE(second.StartWaiting());
  EXPECT_EQ(second.NumberStartWaiting(), 0);
}

TEST_F(KeepFilesTest, QueueModeRunsTheLimitAndStartsOneJobPerCompletionInPlaceOrder) {
  manager->SetStartByTurns(true);
  manager->SetStartMaxAtOnce(2);
  std::vector<TKeepFileItem*> jobs;
  for (int i = 0; i < 5; ++i) jobs.push_back(&AddJob("job" + std::to_string(i)));
  for (auto* job : jobs) job->Start();
  // With a limit of 2, jobs 0 and 1 start and the other three wait at places 1 to 3 in the order
  // Start was called.
  EXPECT_EQ(Places(jobs), (std::vector<int>{0, 0, 1, 2, 3}));
  EXPECT_TRUE(jobs[0]->Started() && jobs[1]->Started());

  // One completion starts exactly one queued job, the head (job 2), and each remaining place moves
  // down by one.
  Finish(*jobs[1], [&] { return jobs[2]->Started(); });
  EXPECT_EQ(Places(jobs), (std::vector<int>{0, 0, 0, 1, 2}));
  EXPECT_FALSE(jobs[3]->Started());

  Finish(*jobs[0], [&] { return jobs[3]->Started(); });
  EXPECT_EQ(Places(jobs), (std::vector<int>{0, 0, 0, 0, 1}));
  EXPECT_FALSE(jobs[4]->Started());

  Finish(*jobs[3], [&] { return jobs[4]->Started(); });
  // Jobs 2 and 4 are both still held, so both gates open at once before waiting for the two to
  // end.
  gates.OpenAll();
  ASSERT_TRUE(loop.ServeUntil([&] { return Idle(*jobs[2]) && Idle(*jobs[4]); }, 20s));
  // Once every job has ended, no job is counted as started by turns.
  EXPECT_EQ(manager->CountTurnsStarted(), 0);
}

TEST_F(KeepFilesTest, StoppingAQueuedJobClosesTheGapAndStartsNothingAtTheLimit) {
  manager->SetStartByTurns(true);
  manager->SetStartMaxAtOnce(1);
  std::vector<TKeepFileItem*> jobs;
  for (int i = 0; i < 5; ++i) jobs.push_back(&AddJob("job" + std::to_string(i)));
  for (auto* job : jobs) job->Start();
  // With a limit of 1, only job 0 runs and the other four wait at places 1 to 4.
  EXPECT_EQ(Places(jobs), (std::vector<int>{0, 1, 2, 3, 4}));

  jobs[2]->Stop();  // place 2 of the queue of four
  // Only jobs behind the stopped one move up (3 goes to 2, 4 goes to 3). Job 1 ahead of it keeps
  // place 1, and the stopped job is out of the queue.
  EXPECT_EQ(Places(jobs), (std::vector<int>{0, 1, 0, 2, 3}));
  EXPECT_EQ(jobs[2]->NumberStartWaiting(), -1);
  // Stopping a queued job frees no running slot, so job 1 still waits while job 0 holds the only
  // one.
  EXPECT_FALSE(jobs[1]->Started());
  EXPECT_TRUE(jobs[0]->Started());
}

TEST_F(KeepFilesTest, AQueuedJobWhoseFolderIsGonePassesItsTurnOn) {
  manager->SetStartByTurns(true);
  manager->SetStartMaxAtOnce(1);
  std::vector<TKeepFileItem*> jobs;
  for (int i = 0; i < 4; ++i) jobs.push_back(&AddJob("job" + std::to_string(i)));
  for (auto* job : jobs) job->Start();
  EXPECT_EQ(Places(jobs), (std::vector<int>{0, 1, 2, 3}));
  std::filesystem::remove_all(dir / "job1");  // a removable disk taken away meanwhile
  std::filesystem::remove_all(dir / "job2");

  // When job 0 ends, the turn passes over jobs 1 and 2, whose folders are gone, and reaches job 3.
  // The skipped jobs leave the queue without running.
  Finish(*jobs[0], [&] { return jobs[3]->Started(); });
  EXPECT_EQ(Places(jobs), (std::vector<int>{0, 0, 0, 0}));
  EXPECT_TRUE(Idle(*jobs[1]) && Idle(*jobs[2]));
  // Only job 3 counts as started by turns; the two skipped jobs took no turn.
  EXPECT_EQ(manager->CountTurnsStarted(), 1);

  Finish(*jobs[3], [] { return true; });
  EXPECT_EQ(manager->CountTurnsStarted(), 0);
  // A refused start straight from Start takes no turn either. Start makes a missing work folder,
  // so a file now stands in its place.
  dir.WriteFile("job1", "");
  jobs[1]->Start();
  EXPECT_EQ(manager->CountTurnsStarted(), 0);
}

TEST_F(KeepFilesTest, ABlockedHeadLetsTheNextJobOnAnotherFolderGoFirst) {
  manager->SetStartByTurns(true);
  manager->SetStartMaxAtOnce(2);
  TKeepFileItem& shared = AddJob("shared");
  TKeepFileItem& other = AddJob("other");
  TKeepFileItem& blocked = AddJob("shared");  // same folder as the first job
  TKeepFileItem& free_job = AddJob("free");
  shared.Start();
  other.Start();
  blocked.Start();
  free_job.Start();
  // Both running slots are taken, so the second job on "shared" and the job on "free" wait at
  // places 1 and 2.
  EXPECT_EQ(Places({&blocked, &free_job}), (std::vector<int>{1, 2}));

  // The freed slot cannot go to the head, whose folder "shared" is still in use, so the job at
  // place 2 starts first. The head keeps place 1.
  Finish(other, [&] { return free_job.Started(); });
  EXPECT_EQ(Places({&blocked}), std::vector<int>{1});
  EXPECT_FALSE(blocked.Started());

  // The head starts once the job that held its folder ends.
  Finish(shared, [&] { return blocked.Started(); });
  EXPECT_FALSE(blocked.StartWaiting());
}

TEST_F(KeepFilesTest, LimitsBelowOneAreIgnored) {
  manager->SetStartMaxAtOnce(3);
  manager->SetStartMaxAtOnce(0);
  manager->SetStartMaxAtOnce(-2);
  // Zero and negative limits are dropped, and the last valid value, 3, stays.
  EXPECT_EQ(manager->StartMaxAtOnce(), 3);
}

TEST_F(KeepFilesTest, DeletingARunningJobWaitsForItsWorker) {
  TKeepFileItem& job = AddJob("busy");
  AddJob("stays");
  job.Start();
  ASSERT_TRUE(job.Started());
  // The gate must be open before Delete, which serves the loop until the worker has ended; a held
  // worker would keep Delete from returning.
  gates.OpenAll();
  manager->Items().Delete(0);  // serves the loop until the worker has ended
  // The job that stays moves from index 1 to index 0.
  ASSERT_EQ(manager->Items().Count(), 1);
  EXPECT_EQ(manager->Items()[0].Description, "stays");
}

TEST_F(KeepFilesTest, SortingByStatusPutsRunningThenQueuedThenIdleThenDisabled) {
  TKeepFileItem& disabled = AddJob("d");
  disabled.SetEnabled(false);
  AddJob("idle");
  TKeepFileItem& queued2 = AddJob("run");
  TKeepFileItem& running = AddJob("run");
  TKeepFileItem& queued1 = AddJob("run");
  // All three "run" jobs share one folder, so only the first to start runs. The other two queue in
  // Start order: queued1 at place 1, then queued2 at place 2.
  running.Start();
  queued1.Start();
  queued2.Start();
  // Column 0 sorts by status. The idle job comes before the disabled one, and queued jobs keep
  // their place order.
  manager->SortItemsByColumn(0);
  std::vector<std::string> order;
  std::vector<int> places;
  // Iterating Items() yields pointers to the items, which is why job-> is used here and not job.
  for (const auto& job : manager->Items()) {
    order.push_back(job->Description);
    places.push_back(job->NumberStartWaiting());
  }
  EXPECT_EQ(order, (std::vector<std::string>{"run", "run", "run", "idle", "d"}));
  EXPECT_EQ(places, (std::vector<int>{0, 1, 2, 0, 0}));
  EXPECT_TRUE(manager->Items()[0].Started());
}

TEST_F(KeepFilesTest, ChangesReachObserversOnTheMainThreadAndUpdatesBracketThem) {
  TKeepFilesChangeLink link;
  int told = 0;
  bool off_main_thread = false;
  link.OnChange = [&](TKeepFiles&) {
    ++told;
    if (!loop.IsMainThread()) off_main_thread = true;
  };
  manager->RegisterChanges(link);
  // Notices are held between BeginUpdate and EndUpdate. Two additions inside the bracket give none
  // while it is open and a single one when it closes.
  manager->BeginUpdate();
  AddJob("a");
  AddJob("b");
  EXPECT_EQ(told, 0);
  manager->EndUpdate();
  EXPECT_EQ(told, 1);

  TKeepFileItem& job = manager->Items()[0];
  job.Start();
  gates.OpenAll();
  ASSERT_TRUE(loop.ServeUntil([&] { return Idle(job); }, 20s));
  // The predicate is never true, so this only serves the loop for 50ms and its timed-out result is
  // not checked.
  loop.ServeUntil([] { return false; }, 50ms);  // let posted notices arrive
  EXPECT_GT(told, 1);
  // The job's worker sends changes from its own thread, and they are posted so that observers are
  // called only on the main thread.
  EXPECT_FALSE(off_main_thread);
}

TEST_F(KeepFilesTest, DeletedJobsStayDeletedAfterARestart) {
  const std::string list = dir / "KeepFile.dat";
  AddJob("a");
  AddJob("b");
  ASSERT_TRUE(manager->SaveToFile(list));
  // Saving the empty list has to replace the two saved jobs. Otherwise the restarted manager below
  // would load them again.
  manager->Items().Clear();
  ASSERT_TRUE(manager->SaveToFile(list));

  TKeepFiles restarted(loop);
  // SetIniFile also loads the list: the items and error flag are checked right after it.
  restarted.SetIniFile(list);
  EXPECT_FALSE(restarted.ErrorLoadingIniFile());
  EXPECT_EQ(restarted.Items().Count(), 0);
}

TEST_F(KeepFilesTest, JobsSavedWhileRunningRunAgainAfterTheLoad) {
  const std::string list = dir / "KeepFile.dat";
  TKeepFileItem& running = AddJob("a");
  AddJob("b");
  running.Start();
  ASSERT_TRUE(manager->SaveToFile(list));
  gates.OpenAll();
  ASSERT_TRUE(loop.ServeUntil([&] { return Idle(running); }, 20s));

  std::vector<std::string> errors;
  TKeepFiles restarted(loop);
  restarted.OnError = [&](const std::string& message) { errors.push_back(message); };
  restarted.SetIniFile(list);
  ASSERT_EQ(restarted.Items().Count(), 2);
  // The job that was running when saved starts again on load, and the idle one does not.
  EXPECT_TRUE(restarted.Items()[0].Started());
  EXPECT_FALSE(restarted.Items()[1].Started());
  EXPECT_TRUE(errors.empty());
  // The restarted manager has no gate handler, so its job runs freely. The test waits for its
  // worker to end before the manager goes out of scope.
  ASSERT_TRUE(loop.ServeUntil([&] { return Idle(restarted.Items()[0]); }, 20s));
}

TEST_F(KeepFilesTest, ADamagedListIsReportedAndKeepsTheJobs) {
  // The list holds only a header with a version this code does not read.
  const std::string list = dir.WriteFile("bad.dat", "BrambleSweeper Data v.9.99");
  AddJob("a");
  std::vector<std::string> errors;
  manager->OnError = [&](const std::string& message) { errors.push_back(message); };
  EXPECT_FALSE(manager->LoadFromFile(list));
  EXPECT_TRUE(manager->ErrorLoadingIniFile());
  EXPECT_EQ(manager->Items().Count(), 1);
  ASSERT_EQ(errors.size(), 1u);
  // rfind with position 0 checks that the message starts with this text.
  EXPECT_EQ(errors[0].rfind("Unknown version of file:", 0), 0u);
}

// A list this version cannot read (a newer one, or damaged) is the user's only copy of the jobs:
// the manager ending must not write its own jobs over it.
TEST_F(KeepFilesTest, AListThatCouldNotBeReadIsNotOverwrittenAtTheEnd) {
  const std::string newer = "BrambleSweeper Data v.9.99 and what a later version stores";
  const std::string list = dir.WriteFile("newer.dat", newer);
  {
    TKeepFiles manager_of_list(loop);
    manager_of_list.SetIniFile(list);
    // The manager is destroyed right after a failed load, and the file keeps its bytes.
    EXPECT_TRUE(manager_of_list.ErrorLoadingIniFile());
  }
  EXPECT_EQ(dir.ReadFile("newer.dat"), newer);

  // A list that was read is written back as usual.
  {
    TKeepFiles first(loop);
    first.Items().Add();
    ASSERT_TRUE(first.SaveToFile(dir / "good.dat"));
  }
  const std::string good = dir.ReadFile("good.dat");
  {
    TKeepFiles manager_of_list(loop);
    // After a good load, the manager writes the list back when it is destroyed, so the item added
    // here changes the file.
    manager_of_list.SetIniFile(dir / "good.dat");
    manager_of_list.Items().Add();
  }
  EXPECT_NE(dir.ReadFile("good.dat"), good);
}

// Keeps the trace on, with no timed write that could take lines away while a test reads them.
class TraceKept {
 public:
  TraceKept() {
    // The destructor restores fixed values (tracing off, interval 8), not whatever was set before.
    TLogger::getInstance().setWriteIntervalInSecond(0);
    TLogger::SetTracingEnabled(true);
  }
  ~TraceKept() {
    TLogger::SetTracingEnabled(false);
    TLogger::getInstance().setWriteIntervalInSecond(8);
  }
  static bool Mentions(std::string_view text) {
    // Only lines still pending in the logger are searched; lines already written out are not seen.
    const auto lines = TLogger::getInstance().PendingLines();
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& line) { return line.find(text) != line.npos; });
  }
};

TEST_F(KeepFilesTest, AListCutShortLoadsWhatItHoldsWithoutAMessage) {
  const std::string list = dir / "KeepFile.dat";
  AddJob("a");
  AddJob("b");
  AddJob("c");
  ASSERT_TRUE(manager->SaveToFile(list));
  const std::string whole = dir.ReadFile("KeepFile.dat");
  // Removing the last 10 bytes cuts into the third job's data, while the first two jobs stay
  // whole.
  dir.WriteFile("KeepFile.dat", whole.substr(0, whole.size() - 10));  // in the last schedule

  TraceKept trace;
  std::vector<std::string> errors;
  TKeepFiles restarted(loop);
  restarted.OnError = [&](const std::string& message) { errors.push_back(message); };
  restarted.SetIniFile(list);
  // The streamed message is built only when the expectation fails, that is when errors is not
  // empty, so front() has an element.
  EXPECT_TRUE(errors.empty()) << errors.front();
  EXPECT_FALSE(restarted.ErrorLoadingIniFile());
  ASSERT_EQ(restarted.Items().Count(), 3);
  EXPECT_EQ(restarted.Items()[2].Description, "c");
  // The damage is only traced and names the job as 3 of 3, while the job itself is still loaded
  // with its description.
  EXPECT_TRUE(TraceKept::Mentions("Damaged data in file: " + list + " job 3 of 3: "));
}

}  // namespace
}  // namespace bramble
