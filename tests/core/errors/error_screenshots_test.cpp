/*
 * Checks how error screenshots are named, found and split into mails. ScreenshotStem joins folder,
 * program, window and moment. ListScreenshots returns the program's regular screenshot files in a
 * folder. NextScreenshotBatch, called again from one past the end of each batch, groups the files
 * by total size; Batches runs that loop until an empty batch comes back.
 */
#include "core/errors/error_screenshots.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "support/temp_dir.h"

namespace bramble {
namespace {

using testing::TempDir;

TEST(ScreenshotStem, IsFolderProgramWindowAndMoment) {
  const LocalDateTime moment{2013, 2, 5, 15, 52, 1, 0, 2};
  // The moment is written as day, month, year, then hours, minutes and seconds, with no
  // separators; the milliseconds are dropped.
  EXPECT_EQ(ScreenshotStem("/var/log/", "brambleui", "Form1", moment),
            "/var/log/brambleui_error_Form1_05022013_155201");
  // No active window: nothing between "_error_" and the moment.
  EXPECT_EQ(ScreenshotStem("/x/", "brambleui", "", {2001, 12, 24, 0, 0, 9, 500, 1}),
            "/x/brambleui_error__24122001_000009");
}

std::vector<TScreenshotFile> Files(const std::vector<std::uint64_t>& sizes) {
  std::vector<TScreenshotFile> files;
  for (const std::uint64_t size : sizes)
    files.push_back({"f" + std::to_string(files.size()), size});
  return files;
}

// Every batch of a whole run, as the report mails take them.
std::vector<std::vector<std::size_t>> Batches(const std::vector<std::uint64_t>& sizes) {
  const std::vector<TScreenshotFile> files = Files(sizes);
  std::vector<std::vector<std::size_t>> batches;
  // Each call starts one past the last index of the previous batch, and an empty batch ends the
  // run.
  for (auto batch = NextScreenshotBatch(files, 0); !batch.empty();
       batch = NextScreenshotBatch(files, batch.back() + 1)) {
    batches.push_back(batch);
  }
  return batches;
}

TEST(NextScreenshotBatch, FillsAMailUntilTheTotalPassesHalfAMegabyte) {
  constexpr std::uint64_t k100 = 100 * 1024;
  struct Case {
    const char* what;
    std::vector<std::uint64_t> sizes;
    std::vector<std::vector<std::size_t>> batches;
  };
  const std::vector<Case> cases = {
      {"seven of 100 KB: the sixth passes the limit",
       {k100, k100, k100, k100, k100, k100, k100},
       {{0, 1, 2, 3, 4, 5}, {6}}},
      {"exactly the limit does not pass it", {524288, 1, 1}, {{0, 1}, {2}}},
      {"a larger file goes alone", {600000, 600000, 10}, {{0}, {1}, {2}}},
      {"empty files are skipped", {0, k100, 0, 0, k100}, {{1, 4}}},
      {"nothing with content", {0, 0}, {}},
      {"no files", {}, {}},
  };
  // A batch closes once its total passes 524288 bytes. So 524288 + 1 ends the first batch at two
  // files, and a single 600000-byte file passes the limit alone.
  for (const Case& c : cases) EXPECT_EQ(Batches(c.sizes), c.batches) << c.what;
}

TEST(ListScreenshots, TakesTheProgramsRegularFilesInNameOrder) {
  TempDir dir;
  dir.WriteFile("brambleui_error_Form1_05022013_155201.jpg", "12345");
  dir.WriteFile("brambleui_error__01012013_000000.bmp", "");
  dir.WriteFile("other_error_Form1_05022013_155201.jpg", "x");
  dir.WriteFile("except.log", "x");
  std::filesystem::create_directory(dir / "brambleui_error_folder");
  // A link named like a screenshot is left out, as are the folder with the prefix, another
  // program's file and the log.
  ASSERT_EQ(::symlink((dir / "except.log").c_str(), (dir / "brambleui_error_link.jpg").c_str()), 0);

  const std::vector<TScreenshotFile> files = ListScreenshots(dir.path() + "/", "brambleui");
  // In name order "_Form1" comes before "__" because '_' sorts after 'F', and the empty .bmp is
  // still listed with size 0.
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0].Name, "brambleui_error_Form1_05022013_155201.jpg");
  EXPECT_EQ(files[0].Size, 5u);
  EXPECT_EQ(files[1].Name, "brambleui_error__01012013_000000.bmp");
  EXPECT_EQ(files[1].Size, 0u);
  // A missing folder gives an empty list.
  EXPECT_TRUE(ListScreenshots(dir / "missing/", "brambleui").empty());
}

}  // namespace
}  // namespace bramble
