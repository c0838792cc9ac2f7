// The statistics save killed at random moments over and over: the daily file always holds every
// row whole, as the old file or the new one, and the next save clears what a killed save left.

#include <gtest/gtest.h>

#include <iostream>
#include <set>

#include "core/stats/save_statistics.h"
#include "core/stats/statistic_file.h"
#include "platform/fs/temp_entry.h"
#include "support/file_checks.h"
#include "support/kill_loop.h"
#include "support/temp_dir.h"

namespace bramble::testing {
namespace {

const LocalDateTime kDay{2026, 3, 5, 12, 0, 0, 0, 4};
constexpr int kDaysOfMarch = 31;

// One event: q1 = 1 and value n in column n of c2..c11.
TStatisticValues Event() {
  TStatisticValues q{};
  StatisticValue(q, 1) = 1;
  for (int n = 2; n <= 11; ++n) StatisticValue(q, n) = n;
  return q;
}

// The daily file after `saves` events of the fifth of March.
std::string AfterSaves(std::int64_t saves) {
  std::vector<TStatisticRow> rows(kDaysOfMarch);
  for (int i = 0; i < kDaysOfMarch; ++i) rows[static_cast<std::size_t>(i)].Index = i + 1;
  TStatisticValues& day = rows[4].Values;
  StatisticValue(day, 1) = saves;
  for (int n = 2; n <= 11; ++n) StatisticValue(day, n) = saves * n;
  return StatisticRowsToUtf16Le(rows);
}

TEST(CrashStatistics, ASaveKilledAtRandomLeavesTheOldOrTheNewRowsWhole) {
  TempDir dir;
  const std::string file = dir / "_srv_old_2026_3.dat";
  KillLoop loop(std::chrono::milliseconds(80));
  std::int64_t saved = 0;
  std::set<std::string> leftovers_seen;
  const auto save = [&](std::int64_t& count) {
    TStatisticValues q = Event();
    return SaveStatistics(file, true, kDay, q) ? ++count : -1;
  };

  const int kills = CrashKills(30);
  for (int kill = 0; kill < kills; ++kill) {
    std::int64_t count = saved;
    ASSERT_TRUE(loop.KillOnce([&] { return save(count); })) << loop.failure();
    SCOPED_TRACE(loop.Describe());
    const std::int64_t reported = loop.LastReported(saved);
    if (reported == 0 && !Exists(file)) continue;  // killed before the first save ended
    const std::string bytes = dir.ReadFile("_srv_old_2026_3.dat");
    if (bytes == AfterSaves(reported)) {
      saved = reported;
    } else {
      ASSERT_EQ(bytes, AfterSaves(reported + 1))
          << "neither the file of " << reported << " saves nor of the one after";
      saved = reported + 1;
    }
    for (const std::string& name : ListNames(dir.path())) {
      if (name == "_srv_old_2026_3.dat") continue;
      ASSERT_TRUE(IsTempEntryName(name)) << "unexpected " << name;
      leftovers_seen.insert(name);
    }
  }

  // The next save, not killed, adds its event and leaves nothing of the killed ones.
  ASSERT_EQ(NextRunInChild([&] { return save(saved) < 0 ? 1 : 0; }), 0);
  EXPECT_EQ(dir.ReadFile("_srv_old_2026_3.dat"), AfterSaves(saved + 1));
  EXPECT_EQ(ListNames(dir.path()), std::vector<std::string>{"_srv_old_2026_3.dat"})
      << "leftovers of killed saves stay";
  std::cout << "[crash] statistics save: " << loop.kills() << " kills, " << saved << " saves, "
            << leftovers_seen.size() << " leftover temporary files seen, none after the next save ("
            << loop.Describe() << ")\n";
}

}  // namespace
}  // namespace bramble::testing
