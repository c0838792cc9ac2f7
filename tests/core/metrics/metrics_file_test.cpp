#include "core/metrics/metrics_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/file_checks.h"
#include "support/scratch_mount.h"
#include "support/temp_dir.h"

namespace bramble {
namespace {

constexpr uid_t kNobody = 65534;

// The collector's folder lies below a folder of a user, who swaps the last step for a link to a
// folder only root may write.
TEST(MetricsFile, ALinkAUserCouldLayOnTheWayIsNeverFollowed) {
  if (!testing::CanRunAsNobody()) GTEST_SKIP() << "giving folders to another user needs root";
  testing::TempDir dir;
  ::mkdir((dir / "root-only").c_str(), 0700);
  ::mkdir((dir / "users").c_str(), 0755);
  ASSERT_EQ(::chown((dir / "users").c_str(), kNobody, kNobody), 0);
  const std::string link = dir / "users/textfile";
  ASSERT_EQ(::symlink((dir / "root-only").c_str(), link.c_str()), 0);
  ASSERT_EQ(::lchown(link.c_str(), kNobody, kNobody), 0);

  TMetricsSnapshot snapshot;
  snapshot.Version = "1.0";
  std::string error;
  EXPECT_FALSE(WriteMetricsFile(link + "/bramble.prom", snapshot, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(testing::ListNames(dir / "root-only"), std::vector<std::string>());
}

}  // namespace
}  // namespace bramble
