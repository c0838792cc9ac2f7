/*
 * Checks that AppendToFile creates a missing file, then only appends, writing the given bytes
 * exactly, NULs included. It returns false instead of creating a missing folder.
 */
#include "platform/append_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "support/temp_dir.h"

namespace bramble {
namespace {

TEST(AppendToFile, CreatesWhenMissingThenOnlyAppends) {
  testing::TempDir dir;
  const std::string path = dir / "trace.TXT";
  // Even an empty write must leave a zero-length file, which stat confirms.
  ASSERT_TRUE(AppendToFile(path, ""));
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_size, 0);

  // The explicit length keeps the embedded NUL byte, so the file must hold five bytes after both
  // writes.
  ASSERT_TRUE(AppendToFile(path, std::string("a\0b", 3)));
  ASSERT_TRUE(AppendToFile(path, "cd"));
  EXPECT_EQ(dir.ReadFile("trace.TXT"), std::string("a\0bcd", 5));
}

TEST(AppendToFile, FailsWhenTheFolderIsMissing) {
  testing::TempDir dir;
  EXPECT_FALSE(AppendToFile(dir / "missing/trace.TXT", "x"));
}

}  // namespace
}  // namespace bramble
