// Moves and copies whose targets a destination file name formatter names.

#include "core/scan/file_action_fixture.h"
#include "support/file_checks.h"

namespace bramble::testing {
namespace {

TEST_F(FileActionRunTest, AFormatterNamesTheTargetBelowTheDestination) {
  const std::string old = File("sub/report.txt", kOld, "abc");
  job.SetIncludeSubFolders(true);
  job.SetDestinationFileNameFormatter("<YY>-<MM>-<DD>\\<file.path><file.name>_<hh><mm>.<file.ext>");
  RunAction(TKeepFileAction::afCopy);
  const std::string target = dest + "/2024-05-20/sub/report_1200.txt";
  // The record names the full formatted target, and the copy holds the source's 3 bytes.
  EXPECT_EQ(Middle(), std::vector<std::string>{Done("Copy", old, target, 3)});
  EXPECT_EQ(dir.ReadFile("dest/2024-05-20/sub/report_1200.txt"), "abc");
}

// With an empty destination, the formatter's result is itself the whole target path.
TEST_F(FileActionRunTest, WithoutADestinationTheFormatterGivesTheWholePath) {
  const std::string old = File("a.txt", kOld, "abc");
  job.SetDestination("");
  job.SetDestinationFileNameFormatter("<work.folder>-old/<file.name.ext>");
  RunAction(TKeepFileAction::afMove);
  // "<work.folder>" gives the work path, so the target is a sibling folder named work-old, which
  // is made for it.
  EXPECT_EQ(Middle(), std::vector<std::string>{Done("Moved", old, work + "-old/a.txt", 3)});
  EXPECT_EQ(dir.ReadFile("work-old/a.txt"), "abc");
  EXPECT_FALSE(Exists(old));
}

// A result without a leading folder has no base to rest on, so the move fails and names the path.
TEST_F(FileActionRunTest, AFormatterThatGivesARelativePathMovesNothing) {
  const std::string old = File("a.txt", kOld);
  job.SetDestination("");
  job.SetDestinationFileNameFormatter("<file.name.ext>");
  RunAction(TKeepFileAction::afMove);
  EXPECT_EQ(Middle(),
            std::vector<std::string>{
                Record("Error", old, "Cannot Move file - The target path is not absolute: a.txt")});
  EXPECT_TRUE(Exists(old));
}

}  // namespace
}  // namespace bramble::testing
