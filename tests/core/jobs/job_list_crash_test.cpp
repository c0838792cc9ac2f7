// The job-list save killed at random moments over and over: the file is always the old list or
// the new one, whole and loadable, and the next save clears what a killed save left beside it.

#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <set>

#include "core/jobs/job_list_file.h"
#include "platform/fs/temp_entry.h"
#include "support/file_checks.h"
#include "support/kill_loop.h"
#include "support/temp_dir.h"

namespace bramble::testing {
namespace {

// Generation g of the list: 1 + g % 4 jobs, each naming g in its folder and with a destination
// of g % 3000 bytes, so that a file cut short or mixing two saves shows.
std::vector<std::unique_ptr<TKeepFileItem>> Generation(std::int64_t g) {
  std::vector<std::unique_ptr<TKeepFileItem>> jobs;
  for (std::int64_t i = 0; i <= g % 4; ++i) {
    jobs.push_back(std::make_unique<TKeepFileItem>());
    jobs.back()->SetStartFolder("/gen/" + std::to_string(g) + "/" + std::to_string(i));
    jobs.back()->SetDestination(std::string(static_cast<std::size_t>(g % 3000), 'm'));
  }
  return jobs;
}

bool Save(const std::string& path, std::int64_t g) {
  const auto jobs = Generation(g);
  std::vector<const TKeepFileItem*> view;
  for (const auto& job : jobs) view.push_back(job.get());
  return SaveJobListFile(path, view);
}

// The generation the file holds; nothing (and a failure) when it is no whole generation.
std::optional<std::int64_t> GenerationIn(const std::string& path) {
  const JobListLoad load = LoadJobListFile(path);
  EXPECT_EQ(load.error, "");
  EXPECT_EQ(load.damage, "");
  EXPECT_EQ(load.version, 9);
  if (!load.error.empty() || !load.damage.empty() || load.version != 9) return std::nullopt;
  if (load.jobs.empty()) {
    ADD_FAILURE() << "no jobs";
    return std::nullopt;
  }
  std::int64_t g = -1;
  for (std::size_t i = 0; i < load.jobs.size(); ++i) {
    const std::string prefix = "/gen/";
    const std::string& folder = load.jobs[i].item->StartFolder();
    const std::int64_t found = std::stoll(folder.substr(prefix.size()));
    if (g < 0) g = found;
    EXPECT_EQ(folder, "/gen/" + std::to_string(g) + "/" + std::to_string(i));
    EXPECT_EQ(load.jobs[i].item->Destination(),
              std::string(static_cast<std::size_t>(g % 3000), 'm'));
  }
  EXPECT_EQ(static_cast<std::int64_t>(load.jobs.size()), 1 + g % 4) << "a list of generation " << g;
  return g;
}

TEST(CrashJobList, ASaveKilledAtRandomLeavesTheOldOrTheNewListWhole) {
  TempDir dir;
  const std::string path = dir / "KeepFile.dat";
  ASSERT_TRUE(Save(path, 1));
  std::int64_t saved = 1;  // the newest generation known to be on disk
  KillLoop loop(std::chrono::milliseconds(80));
  std::set<std::string> leftovers_seen;

  const int kills = CrashKills(30);
  for (int kill = 0; kill < kills; ++kill) {
    std::int64_t next = saved + 1;
    ASSERT_TRUE(loop.KillOnce([&] { return Save(path, next) ? next++ : -1; })) << loop.failure();
    SCOPED_TRACE(loop.Describe());
    const std::int64_t reported = loop.LastReported(saved);
    const std::optional<std::int64_t> found = GenerationIn(path);
    ASSERT_TRUE(found) << "no whole list";
    ASSERT_TRUE(*found == reported || *found == reported + 1)
        << "generation " << *found << ", last saved " << reported;
    saved = *found;
    for (const std::string& name : ListNames(dir.path())) {
      if (name == "KeepFile.dat") continue;
      ASSERT_TRUE(IsTempEntryName(name)) << "unexpected " << name;
      leftovers_seen.insert(name);
    }
  }

  // The next save, not killed, leaves nothing of the killed ones.
  ASSERT_EQ(NextRunInChild([&] { return Save(path, saved + 1) ? 0 : 1; }), 0);
  EXPECT_EQ(GenerationIn(path), saved + 1);
  EXPECT_EQ(ListNames(dir.path()), std::vector<std::string>{"KeepFile.dat"})
      << "leftovers of killed saves stay";
  std::cout << "[crash] job-list save: " << loop.kills() << " kills, " << saved - 1 << " saves, "
            << leftovers_seen.size() << " leftover temporary files seen, none after the next save ("
            << loop.Describe() << ")\n";
}

}  // namespace
}  // namespace bramble::testing
