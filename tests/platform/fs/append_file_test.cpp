#include "platform/fs/append_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "support/temp_dir.h"

namespace bramble {
namespace {

TEST(AppendToFile, CreatesWhenMissingThenOnlyAppends) {
  testing::TempDir dir;
  const std::string path = dir / "trace.TXT";
  ASSERT_TRUE(AppendToFile(path, ""));
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_size, 0);

  ASSERT_TRUE(AppendToFile(path, std::string("a\0b", 3)));
  ASSERT_TRUE(AppendToFile(path, "cd"));
  EXPECT_EQ(dir.ReadFile("trace.TXT"), std::string("a\0bcd", 5));
}

TEST(AppendToFile, FailsWhenTheFolderIsMissing) {
  testing::TempDir dir;
  EXPECT_FALSE(AppendToFile(dir / "missing/trace.TXT", "x"));
}

// The trace's writer thread is waited for at exit: a FIFO at the trace file's name must not hold
// it, and a link there must not be written through.
TEST(AppendToFile, RefusesALinkAndAFifoWithoutWaiting) {
  testing::TempDir dir;
  const std::string target = dir.WriteFile("target", "keep");
  ASSERT_EQ(::symlink(target.c_str(), (dir / "link.TXT").c_str()), 0);
  EXPECT_FALSE(AppendToFile(dir / "link.TXT", "x"));
  EXPECT_EQ(dir.ReadFile("target"), "keep");

  ASSERT_EQ(::mkfifo((dir / "fifo.TXT").c_str(), 0666), 0);
  EXPECT_FALSE(AppendToFile(dir / "fifo.TXT", "x"));
}

}  // namespace
}  // namespace bramble
