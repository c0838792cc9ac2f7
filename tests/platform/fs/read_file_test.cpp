/*
 * Checks that ReadFileIfExists returns a file's exact bytes, gives nullopt when nothing is at the
 * path, and throws for entries that exist but are not readable files.
 */
#include "platform/fs/read_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <system_error>

#include "support/temp_dir.h"

namespace bramble {
namespace {

TEST(ReadFileIfExists, TellsAbsentFromUnreadable) {
  testing::TempDir dir;
  // The length argument keeps the embedded NUL in the expected bytes.
  const std::string content("a\0b\xFF", 4);
  const std::string file = dir.WriteFile("file.bin", content);
  std::filesystem::create_directory(dir / "folder");
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);

  EXPECT_EQ(ReadFileIfExists(file), content);
  EXPECT_EQ(ReadFileIfExists(dir / "absent"), std::nullopt);
  // A path below a regular file also counts as absent.
  EXPECT_EQ(ReadFileIfExists(file + "/below"), std::nullopt);
  EXPECT_THROW(ReadFileIfExists(dir / "folder"), std::system_error);
  EXPECT_THROW(ReadFileIfExists(dir / "pipe"), std::system_error);  // and does not wait
}

}  // namespace
}  // namespace bramble
