/*
 * Exercises SharedAppendFile, LockedFile, FolderLock and the rename and remove helpers with real
 * files and child processes. Append handles are checked for sharing one file between writers, for
 * refusing links, FIFOs and missing folders, and for noticing when their name has moved.
 * LockedFile is checked for making a second opener wait until the first closes, for editing in
 * place and for creating only when asked. A forked helper runs an edit under a time limit to show
 * that a shared lock held by a process running as another user does not block an editor.
 */
#include "platform/fs/shared_file.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <functional>

#include "support/scratch_mount.h"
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
  // The size is 14 because the appends from both handles are counted: 4 + 4 + 6.
  EXPECT_EQ(file->Size(), 14);
}

TEST(SharedAppendFile, RefusesMissingFolderAndLinkWithAReason) {
  testing::TempDir dir;
  std::string error;
  EXPECT_FALSE(SharedAppendFile::Open(dir / "missing/a.log", &error));
  // The error text names the path that failed.
  EXPECT_NE(error.find("missing/a.log"), std::string::npos) << error;

  const std::string target = dir.WriteFile("target", "keep");
  ASSERT_EQ(::symlink(target.c_str(), (dir / "link.log").c_str()), 0);
  // A link at the log name is refused, and its target keeps its content.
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
  // A new file at the old name is a different entry, so the open handle still does not match that
  // name.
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
  // The child takes the lock first, and the two pipes fix the order: ready says the child holds
  // the lock, and release lets it start writing.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Holds the lock, edits in two steps and only then lets go.
    std::optional<LockedFile> file = LockedFile::Open(path, LockedFile::Mode::kExisting);
    char byte = 0;
    (void)!::write(ready[1], &byte, 1);
    (void)!::read(release[0], &byte, 1);
    if (file) {
      // These are two separate writes, so a parent that did not wait could see "0" or "1" instead
      // of "12".
      file->WriteAt(0, "1");
      file->WriteAt(1, "2");
    }
    file.reset();
    ::_exit(0);
  }
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  // Release is sent before the parent opens, so the parent's open overlaps the child's edit and
  // must wait for the reset below.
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

// Holds what the lock holder needs: the entry to lock and the write end of a pipe for its answer.
struct SharedLock {
  std::string path;
  int ready;
};

// Another user who may only read a file or folder takes a shared lock on it and keeps it.
int HoldSharedLock(void* context) {
  // Answers 'y' only if both the open and the shared flock succeed, then sleeps until killed so
  // that the lock stays held.
  const auto& held = *static_cast<const SharedLock*>(context);
  const int fd = ::open(held.path.c_str(), O_RDONLY);
  const char taken = fd >= 0 && ::flock(fd, LOCK_SH) == 0 ? 'y' : 'n';
  (void)!::write(held.ready, &taken, 1);
  for (;;) ::pause();
}

// Runs `edit` in a child process; whether it ended with true within the time given.
template <typename Edit>
bool EditsWithin(Edit edit, std::chrono::seconds limit) {
  const pid_t child = ::fork();
  // _exit skips atexit handlers and stdio flushing in the child, which leaves the test framework's
  // state to the parent.
  if (child == 0) ::_exit(edit() ? 0 : 1);
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int status = 0;
  // Polls every 10 ms. Past the deadline the child is killed and reaped, and the edit counts as
  // stalled.
  while (::waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      return false;
    }
    ::usleep(10000);
  }
  // Only a normal exit with status 0, meaning the edit returned true, counts as success.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(EditLocks, AReaderOfAnotherUserNeverStallsAnEditor) {
  if (!testing::CanRunAsNobody()) GTEST_SKIP() << "acting as another user needs root";
  testing::TempDir dir;
  ::chmod(dir.path().c_str(), 0755);
  const std::string log = dir.WriteFile("logs/Monday.log", "records");
  ::chmod((dir / "logs").c_str(), 0755);
  ::chmod(log.c_str(), 0644);
  const struct {
    std::string locked;
    std::function<bool()> edit;
  } cases[] = {
      {log, [&] { return LockedFile::Open(log, LockedFile::Mode::kExisting).has_value(); }},
      {dir / "logs",
       [&] {
         const std::optional<FolderHandle> folder = FolderHandle::Open(dir / "logs");
         return folder && FolderLock::Take(*folder).has_value();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locked);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    SharedLock held{c.locked, ready[1]};
    const pid_t holder = testing::StartAsNobody(HoldSharedLock, &held);
    char taken = 'n';
    // Waits for the holder's answer so that the edit starts only once the shared lock is in place.
    ASSERT_EQ(::read(ready[0], &taken, 1), 1);
    ASSERT_EQ(taken, 'y');
    EXPECT_TRUE(EditsWithin(c.edit, std::chrono::seconds(10)));
    ::kill(holder, SIGKILL);
    testing::WaitForChild(holder);
    ::close(ready[0]);
    ::close(ready[1]);
  }
}

TEST(LockedFile, EditsInPlaceAndCreatesOnlyWhenAsked) {
  testing::TempDir dir;
  EXPECT_FALSE(LockedFile::Open(dir / "new.dat", LockedFile::Mode::kExisting));
  {
    std::optional<LockedFile> file = LockedFile::Open(dir / "new.dat", LockedFile::Mode::kCreate);
    ASSERT_TRUE(file);
    ASSERT_TRUE(file->WriteAt(0, "0123456789"));
    ASSERT_TRUE(file->WriteAt(2, "ab"));
    // Reading past the end gives only the bytes that exist: 10 bytes asked for from offset 8 of a
    // 10-byte file yield "89".
    EXPECT_EQ(file->ReadAt(8, 10), "89");
    EXPECT_EQ(file->ReadAll(), "01ab456789");
    ASSERT_TRUE(file->Truncate(4));
    EXPECT_EQ(file->Size(), 4);
  }
  // The truncated content is what reaches the file once the handle is closed.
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
  // Removing a file that is already gone reports false.
  EXPECT_FALSE(RemoveFile(dir / "b"));
  EXPECT_FALSE(EntryExists(dir / "b"));
  EXPECT_TRUE(EntryExists(dir.path()));
}

}  // namespace
}  // namespace bramble
