// A stop that comes while the observers lag far behind a busy run: the run ends at its next entry,
// and the log holds exactly what it handled before, then the stop, the total and the end.

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <ostream>
#include <thread>

#include "core/scan/scan_run_fixture.h"

namespace bramble::testing {
namespace {

struct StopCase {
  const char* name;
  TKeepFileAction action;
  std::string handled;  // the action word of a handled file's record
  std::string total;    // the action word of the total record
};

void PrintTo(const StopCase& stop_case, std::ostream* out) {
  *out << stop_case.name;
}

// The number in "… :: Verb N old files, …".
int TotalCount(const std::string& record) {
  const std::size_t colons = record.find(" :: ");
  int count = -1;
  if (colons != std::string::npos) {
    std::sscanf(record.c_str() + record.find(' ', colons + 4) + 1, "%d", &count);
  }
  return count;
}

std::string ActionOf(const std::string& record) {
  return record.substr(0, record.find('\t'));
}

class ScanStopTest : public ScanRunTest, public ::testing::WithParamInterface<StopCase> {
 protected:
  // More files than the observers may lag behind the run (4,096 records), so that a run the stop
  // does not reach goes on to the end.
  static constexpr int kFiles = 8000;

  ScanStopTest() {
    ::mkdir((dir / "dest").c_str(), 0755);
    job.SetDestination(dir / "dest");
    job.OnWriteLog = [this](TKeepFileItem&, const TLogRecord& record) {
      std::lock_guard lock(logged_mutex);
      logged.push_back(WithoutDateAndTime(record.Text()));
    };
    for (int i = 0; i < kFiles; ++i) File("f" + std::to_string(i), kOld, "x");
  }

  std::mutex logged_mutex;
  std::vector<std::string> logged;  // the job log's records, in the order it got them
};

TEST_P(ScanStopTest, AStopReachesARunWhoseObserversLagBehind) {
  job.SetDoIt(GetParam().action);
  // An observer that takes its time keeps the main thread busy while the run races ahead.
  on_record = [](const std::string&) {
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  };
  job.SimplyStart();
  const auto stop = loop.StartTimer(std::chrono::milliseconds(150), [this] { job.Stop(); });
  ASSERT_TRUE(ServeUntilEnded());
  loop.StopTimer(stop);

  EXPECT_EQ(logged, records);  // the log and the observers got the same records in one order
  ASSERT_GE(records.size(), 4u);
  EXPECT_EQ(records.front(), Started());
  const std::vector<std::string> ending(records.end() - 3, records.end());
  EXPECT_EQ(ending[0], Stoped());
  EXPECT_EQ(ActionOf(ending[1]), GetParam().total) << ending[1];
  EXPECT_EQ(ending[2], Finished());
  const auto handled = std::count_if(records.begin(), records.end(), [](const std::string& r) {
    return ActionOf(r) == GetParam().handled;
  });
  EXPECT_EQ(handled + 4, static_cast<long>(records.size()));  // nothing else in between
  EXPECT_EQ(TotalCount(ending[1]), handled) << ending[1];
  EXPECT_LT(handled, kFiles) << "the run went on to the end";
  if (GetParam().action != TKeepFileAction::afReport) {
    EXPECT_EQ(static_cast<long>(ListingOrder(work).size()), kFiles - handled);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Actions, ScanStopTest,
    ::testing::Values(StopCase{"Report", TKeepFileAction::afReport, "Report", "Report Total"},
                      StopCase{"Delete", TKeepFileAction::afDelete, "Deleted", "Delete Total"},
                      StopCase{"Move", TKeepFileAction::afMove, "Moved", "Move Total"}),
    [](const ::testing::TestParamInfo<StopCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace bramble::testing
