/*
 * Checks how byte counts become the gigabyte figures of the disk pies. The fixture builds a job
 * folder and an archive folder whose gigabyte files are sparse, so the tests need no real space.
 * PrepareDiskSpaceFigures turns both folders and the keep-file action into one pie per drive, and
 * a stop flag that is already set marks the result as stopped.
 */
#include "core/stats/disk_space_figures.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include "support/temp_dir.h"

namespace bramble::testing {
namespace {

constexpr std::int64_t kGb = 1024LL * 1024 * 1024;

// A file of `size` bytes that takes no disk space.
void SparseFile(const std::string& path, std::int64_t size) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, size), 0);
  ::close(fd);
}

std::vector<std::string> Labels(const TDiskPie& pie) {
  std::vector<std::string> labels;
  for (const TPieSlice& slice : pie.Slices) labels.push_back(slice.Label);
  return labels;
}

TEST(BytesToGigabytes, CutsToOneDecimalAfterKilobytesAndMegabytes) {
  EXPECT_EQ(BytesToGigabytes(0), 0.0);
  EXPECT_EQ(BytesToGigabytes(3 * kGb + kGb / 2), 3.5);
  // 1023 bytes are 0.9 KB after the cut, and that is 0.0 MB.
  EXPECT_EQ(BytesToGigabytes(1023), 0.0);
  // kGb - 1 bytes are 1048575.999 KB, cut to 1048575.9; that is 1023.9999 MB, cut to 1023.9, so
  // the result is 1023.9 / 1024 and not 1.0.
  EXPECT_EQ(BytesToGigabytes(kGb - 1), 1023.9 / 1024.0);
}

class DiskSpaceFiguresTest : public ::testing::Test {
 protected:
  // The job folder holds 5 bytes plus 3.5 GB over two levels. The archive folder holds an empty
  // file plus 1.25 GB and 100 KB, and the cut at the megabyte step drops that extra 100 KB.
  void SetUp() override {
    dir_.WriteFile("work/sub/small", "12345");
    SparseFile(dir_ / "work/sub/big", 3 * kGb);
    SparseFile(dir_ / "work/half", kGb / 2);
    dir_.WriteFile("backup/x", "");
    SparseFile(dir_ / "backup/y", kGb + kGb / 4 + 100 * 1024);
  }
  TempDir dir_;
};

TEST_F(DiskSpaceFiguresTest, FolderSizesAreSummedOverAllFilesBelow) {
  // Sums go through subfolders, so the 5-byte file counts, and a missing folder gives 0 rather
  // than failing.
  EXPECT_EQ(FolderContentSize(dir_ / "work"), 3 * kGb + kGb / 2 + 5);
  EXPECT_EQ(FolderContentSize(dir_ / "missing"), 0);
}

TEST_F(DiskSpaceFiguresTest, ADestinationOnTheSameDriveSharesTheFirstPie) {
  const TDiskSpaceFigures figures =
      PrepareDiskSpaceFigures(dir_ / "work", dir_ / "backup", TKeepFileAction::afMove);
  EXPECT_FALSE(figures.Stopped);
  EXPECT_FALSE(figures.DestinationDrive);
  EXPECT_EQ(figures.WorkDrive.Caption.front(), '/');
  EXPECT_EQ(Labels(figures.WorkDrive),
            (std::vector<std::string>{"Used:", "Free:", "Job folder:", "Archive folder:"}));
  // 3.5 GB plus 5 bytes is 3670016.005 KB, cut to 3670016.0, so the 5 bytes disappear.
  EXPECT_EQ(figures.WorkDrive.Slices[2].Gigabytes, 3.5);
  EXPECT_EQ(figures.WorkDrive.Slices[3].Gigabytes, 1.25);  // 1280.09 MB, cut to 1280.0
  // Used space depends on the real drive, so only its sign is checked.
  EXPECT_GE(figures.WorkDrive.Slices[0].Gigabytes, 0.0);
}

TEST_F(DiskSpaceFiguresTest, OnlyMoveAndCopyJobsShowTheDestination) {
  const TDiskSpaceFigures figures =
      PrepareDiskSpaceFigures(dir_ / "work", dir_ / "backup", TKeepFileAction::afDelete);
  // With Delete there is no archive folder slice and no second pie.
  EXPECT_EQ(Labels(figures.WorkDrive), (std::vector<std::string>{"Used:", "Free:", "Job folder:"}));
  EXPECT_FALSE(figures.DestinationDrive);
}

TEST_F(DiskSpaceFiguresTest, AnUnreachableDestinationGetsItsOwnEmptyPie) {
  const TDiskSpaceFigures figures =
      PrepareDiskSpaceFigures(dir_ / "work", dir_ / "gone", TKeepFileAction::afCopy);
  ASSERT_TRUE(figures.DestinationDrive);
  EXPECT_EQ(figures.DestinationDrive->Caption, dir_ / "gone - Unconnected");
  EXPECT_EQ(Labels(*figures.DestinationDrive),
            (std::vector<std::string>{"Used:", "Free:", "Archive folder:"}));
  for (const TPieSlice& slice : figures.DestinationDrive->Slices) EXPECT_EQ(slice.Gigabytes, 0.0);
}

TEST_F(DiskSpaceFiguresTest, AStopMarksThePies) {
  // The flag is set before the call, so the scan stops at once and the job folder slice stays at
  // zero.
  std::atomic<bool> stop{true};
  const TDiskSpaceFigures figures =
      PrepareDiskSpaceFigures(dir_ / "work", dir_ / "gone", TKeepFileAction::afMove, &stop);
  EXPECT_TRUE(figures.Stopped);
  EXPECT_TRUE(figures.WorkDrive.Caption.ends_with(" - Unknown. Scan process terminated by user."));
  EXPECT_TRUE(figures.DestinationDrive->Caption.ends_with(
      " - Unconnected - Unknown. Scan process terminated by user."));
  EXPECT_EQ(figures.WorkDrive.Slices[2].Gigabytes, 0.0);
}

}  // namespace
}  // namespace bramble::testing
