// A job whose start was refused (its work folder missing and impossible to create, or its
// destination impossible to create) must not hold up anything that waits for jobs to become
// idle: deleting it, clearing or loading the list, copying settings onto it, or destroying the
// job manager.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cctype>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <tuple>

#include "core/control/event_loop.h"
#include "core/control/keep_files.h"
#include "core/control/process_main_loop.h"
#include "core/jobs/job_list_file.h"
#include "support/temp_dir.h"

namespace bramble {
namespace {

using testing::TempDir;

// Runs `body` on a thread of its own, which becomes the main thread of the loop that the body
// makes, and fails if it has not returned after a generous time: a bound against a hang, not a
// measure of speed. A body that hangs is left behind.
void ExpectReturns(std::function<void()> body) {
  auto returned = std::make_shared<std::promise<void>>();
  std::future<void> done = returned->get_future();
  std::thread([body = std::move(body), returned] {
    body();
    returned->set_value();
  }).detach();
  EXPECT_EQ(done.wait_for(std::chrono::seconds(60)), std::future_status::ready)
      << "still waiting for a job whose start failed";
}

struct FailedStart {
  const char* what;
  void (*prepare)(TKeepFileItem& job, const TempDir& dir);
};

const FailedStart kFailedStarts[] = {
    // Starting makes a missing work folder, so this one lies below a file.
    {"missing work folder",
     [](TKeepFileItem& job, const TempDir& dir) {
       dir.WriteFile("plain-file", "");
       job.SetStartFolder(dir / "plain-file/missing");
     }},
    {"destination below a file",
     [](TKeepFileItem& job, const TempDir& dir) {
       ::mkdir((dir / "work").c_str(), 0755);
       job.SetStartFolder(dir / "work");
       job.SetDoIt(TKeepFileAction::afMove);
       dir.WriteFile("plain-file", "");
       job.SetDestination(dir / "plain-file/archive");
     }},
};

struct WaitingPath {
  const char* what;
  // `other_list` is a job-list file other than the manager's own.
  void (*run)(std::unique_ptr<TKeepFiles>& manager, const std::string& other_list);
};

const WaitingPath kWaitingPaths[] = {
    {"deleting the job", [](auto& manager, auto&) { manager->Items().Delete(0); }},
    {"clearing the list", [](auto& manager, auto&) { manager->Items().Clear(); }},
    {"loading a job list", [](auto& manager, auto& other) { manager->LoadFromFile(other); }},
    {"naming another job list", [](auto& manager, auto& other) { manager->SetIniFile(other); }},
    {"reading the job list again", [](auto& manager, auto&) { manager->UpdateIniFile(); }},
    {"copying settings onto the job",
     [](auto& manager, auto&) { manager->Items()[0].Copy(TKeepFileItem()); }},
    {"destroying the job manager", [](auto& manager, auto&) { manager.reset(); }},
};

void PrintTo(const FailedStart& failure, std::ostream* out) {
  *out << failure.what;
}
void PrintTo(const WaitingPath& path, std::ostream* out) {
  *out << path.what;
}

class FailedStartTest : public ::testing::TestWithParam<std::tuple<FailedStart, WaitingPath>> {};

TEST_P(FailedStartTest, NothingWaitsForTheJob) {
  const auto& [failure, path] = GetParam();
  ExpectReturns([&failure, &path] {
    TempDir dir;
    const std::string own_list = dir / "KeepFile.dat";
    const std::string other_list = dir / "Other.dat";
    ASSERT_TRUE(SaveJobListFile(own_list, {}));
    ASSERT_TRUE(SaveJobListFile(other_list, {}));
    EventLoop loop;
    SetMainLoop(&loop);
    auto manager = std::make_unique<TKeepFiles>(loop);
    manager->SetIniFile(own_list);
    TKeepFileItem& job = manager->Items()[manager->Items().Add()];
    failure.prepare(job, dir);
    job.Start();
    EXPECT_FALSE(job.Started());
    EXPECT_EQ(job.Thread(), nullptr);

    path.run(manager, other_list);
    manager.reset();
    SetMainLoop(nullptr);
  });
}

std::string CaseName(const ::testing::TestParamInfo<FailedStartTest::ParamType>& info) {
  std::string name =
      std::string(std::get<0>(info.param).what) + " then " + std::get<1>(info.param).what;
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(EveryWait, FailedStartTest,
                         ::testing::Combine(::testing::ValuesIn(kFailedStarts),
                                            ::testing::ValuesIn(kWaitingPaths)),
                         CaseName);

}  // namespace
}  // namespace bramble
