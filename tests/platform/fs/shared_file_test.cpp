#include "platform/fs/shared_file.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/temp_dir.h"

namespace bramble {
namespace {

TEST(SharedAppendFile, CreatesAppendsAndCountsOtherWriters) {
  testing::TempDir dir;
  const std::string path = dir / "a.log";
  std::optional<SharedAppendFile> file = SharedAppendFile::Open(path);
  ASSERT_TRUE(file);
  EXPECT_EQ(file->Size(), 0);
  ASSERT_TRUE(file->Append("one\n"));

  std::optional<SharedAppendFile> other = SharedAppendFile::Open(path);
  ASSERT_TRUE(other);
  ASSERT_TRUE(other->Append("two\n"));
  ASSERT_TRUE(file->Append("three\n"));
  EXPECT_EQ(dir.ReadFile("a.log"), "one\ntwo\nthree\n");
  EXPECT_EQ(file->Size(), 14);
}

TEST(SharedAppendFile, RefusesMissingFolderAndLinkWithAReason) {
  testing::TempDir dir;
  std::string error;
  EXPECT_FALSE(SharedAppendFile::Open(dir / "missing/a.log", &error));
  EXPECT_NE(error.find("missing/a.log"), std::string::npos) << error;

  const std::string target = dir.WriteFile("target", "keep");
  ASSERT_EQ(::symlink(target.c_str(), (dir / "link.log").c_str()), 0);
  EXPECT_FALSE(SharedAppendFile::Open(dir / "link.log"));
  EXPECT_EQ(dir.ReadFile("target"), "keep");
}

// A user who may write a log folder can put a FIFO where a log file goes: opening it must neither
// wait for a reader nor succeed, or every write would stall once the pipe is full.
TEST(SharedFiles, RefuseAFifoWithoutWaiting) {
  testing::TempDir dir;
  const std::string fifo = dir / "a.log";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
  std::string error;
  EXPECT_FALSE(SharedAppendFile::Open(fifo, &error));
  EXPECT_NE(error.find(fifo + ": not a regular file"), std::string::npos) << error;
  error.clear();
  EXPECT_FALSE(LockedFile::Open(fifo, LockedFile::Mode::kExisting, &error));
  EXPECT_NE(error.find(fifo + ": not a regular file"), std::string::npos) << error;
}

TEST(SharedAppendFile, NoticesWhenItsNameNowLeadsElsewhere) {
  testing::TempDir dir;
  const std::string path = dir / "a.log";
  std::optional<SharedAppendFile> file = SharedAppendFile::Open(path);
  ASSERT_TRUE(file);
  EXPECT_TRUE(file->IsAt(path));
  ASSERT_TRUE(RenameFile(path, dir / "a.1.log"));
  EXPECT_FALSE(file->IsAt(path));
  EXPECT_TRUE(file->IsAt(dir / "a.1.log"));
  dir.WriteFile("a.log", "");
  EXPECT_FALSE(file->IsAt(path));
}

TEST(LockedFile, OneEditorWaitsForTheOther) {
  testing::TempDir dir;
  const std::string path = dir.WriteFile("stats.dat", "0");
  int ready[2];
  int release[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(release), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Holds the lock, edits in two steps and only then lets go.
    const int fd = ::open(path.c_str(), O_RDWR);
    ::flock(fd, LOCK_EX);
    char byte = 0;
    (void)!::write(ready[1], &byte, 1);
    (void)!::read(release[0], &byte, 1);
    (void)!::pwrite(fd, "1", 1, 0);
    (void)!::pwrite(fd, "2", 1, 1);
    ::_exit(0);
  }
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  ASSERT_EQ(::write(release[1], &byte, 1), 1);
  {
    std::optional<LockedFile> file = LockedFile::Open(path, LockedFile::Mode::kExisting);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->ReadAll(), "12");
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  for (int fd : {ready[0], ready[1], release[0], release[1]}) ::close(fd);
}

TEST(LockedFile, EditsInPlaceAndCreatesOnlyWhenAsked) {
  testing::TempDir dir;
  EXPECT_FALSE(LockedFile::Open(dir / "new.dat", LockedFile::Mode::kExisting));
  {
    std::optional<LockedFile> file = LockedFile::Open(dir / "new.dat", LockedFile::Mode::kCreate);
    ASSERT_TRUE(file);
    ASSERT_TRUE(file->WriteAt(0, "0123456789"));
    ASSERT_TRUE(file->WriteAt(2, "ab"));
    EXPECT_EQ(file->ReadAt(8, 10), "89");
    EXPECT_EQ(file->ReadAll(), "01ab456789");
    ASSERT_TRUE(file->Truncate(4));
    EXPECT_EQ(file->Size(), 4);
  }
  EXPECT_EQ(dir.ReadFile("new.dat"), "01ab");
}

TEST(FileEntries, RenameReplacesAndRemoveReports) {
  testing::TempDir dir;
  dir.WriteFile("a", "new");
  dir.WriteFile("b", "old");
  ASSERT_TRUE(RenameFile(dir / "a", dir / "b"));
  EXPECT_FALSE(EntryExists(dir / "a"));
  EXPECT_EQ(dir.ReadFile("b"), "new");
  EXPECT_TRUE(RemoveFile(dir / "b"));
  EXPECT_FALSE(RemoveFile(dir / "b"));
  EXPECT_FALSE(EntryExists(dir / "b"));
  EXPECT_TRUE(EntryExists(dir.path()));
}

}  // namespace
}  // namespace bramble
