// The job-list file on disk: replaced whole, empty lists, failed saves, the owner rule.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>

#include "core/jobs/job_list_file.h"
#include "support/temp_dir.h"

namespace bramble {
namespace {

using testing::TempDir;

// Builds count jobs whose start folders are /data/0, /data/1 and so on, so a reloaded list can be
// checked by folder order; a count of 0 gives an empty vector.
std::vector<std::unique_ptr<TKeepFileItem>> Jobs(int count) {
  std::vector<std::unique_ptr<TKeepFileItem>> jobs;
  for (int i = 0; i < count; ++i) {
    jobs.push_back(std::make_unique<TKeepFileItem>());
    jobs.back()->SetStartFolder("/data/" + std::to_string(i));
  }
  return jobs;
}

// SaveJobListFile takes const pointers, so this borrows them from the owning vector; they stay
// valid only as long as that vector, which in View(Jobs(n)) lasts to the end of the full
// expression.
std::vector<const TKeepFileItem*> View(const std::vector<std::unique_ptr<TKeepFileItem>>& jobs) {
  std::vector<const TKeepFileItem*> view;
  for (const auto& job : jobs) view.push_back(job.get());
  return view;
}

std::vector<std::string> Folders(const JobListLoad& load) {
  std::vector<std::string> folders;
  // Start folders come back in the order the loader stored the jobs, which the tests expect to be
  // the saved order.
  for (const auto& job : load.jobs) folders.push_back(job.item->StartFolder());
  return folders;
}

std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  // Sorting removes any dependence on directory iteration order; the tests use the listing to
  // prove that no extra name is left beside the list file.
  std::sort(names.begin(), names.end());
  return names;
}

TEST(JobListFile, DeletingEveryJobAndSavingLeavesAListWithoutJobs) {
  const TempDir dir;
  const std::string path = dir / "KeepFile.dat";
  const auto two = Jobs(2);
  std::string error;
  ASSERT_TRUE(SaveJobListFile(path, View(two), &error)) << error;
  ASSERT_EQ(LoadJobListFile(path).jobs.size(), 2u);

  // An empty pointer list must still write a file: the expected content is the header text
  // followed by four zero bytes, 30 bytes in all, and loading it reports version 9 with no jobs.
  ASSERT_TRUE(SaveJobListFile(path, {}, &error)) << error;
  EXPECT_EQ(dir.ReadFile("KeepFile.dat"), std::string("BrambleSweeper Data v.2.14\0\0\0\0", 30));
  const JobListLoad load = LoadJobListFile(path);
  EXPECT_EQ(load.version, 9);
  // Concatenating the two strings checks in one assertion that neither error nor damage is
  // reported.
  EXPECT_EQ(load.error + load.damage, "");
  EXPECT_TRUE(load.jobs.empty());
}

TEST(JobListFile, ASaveReplacesTheWholeFileWithAPrivateOne) {
  const TempDir dir;
  const std::string path = dir / "KeepFile.dat";
  ASSERT_TRUE(SaveJobListFile(path, View(Jobs(5))));
  // Saving three jobs over five proves the file is replaced: jobs 3 and 4 of the first save must
  // not survive.
  ASSERT_TRUE(SaveJobListFile(path, View(Jobs(3))));
  const JobListLoad load = LoadJobListFile(path);
  EXPECT_EQ(Folders(load), (std::vector<std::string>{"/data/0", "/data/1", "/data/2"}));
  // Any temporary name written during the save and left behind would add a second entry here.
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"KeepFile.dat"});  // no tail, no leftovers
  struct stat status {};
  ASSERT_EQ(::stat(path.c_str(), &status), 0);
  // Masking with 07777 drops the file-type bits; only owner read and write may remain.
  EXPECT_EQ(status.st_mode & 07777, 0600u);
}

TEST(JobListFile, FilesThatGiveNothingHaveNoMessage) {
  const TempDir dir;
  const std::string empty = dir.WriteFile("empty.dat", "");
  // A missing file, an empty file, a directory and an empty path all load as version -1 with no
  // message.
  for (const std::string& path : {dir / "missing.dat", empty, dir.path(), std::string()}) {
    const JobListLoad load = LoadJobListFile(path);
    EXPECT_EQ(load.version, -1) << path;
    EXPECT_EQ(load.error, "") << path;
    EXPECT_TRUE(load.jobs.empty());
  }
  const JobListLoad bad = LoadJobListFile(dir.WriteFile("bad.dat", "BrambleSweeper Data v.9.99"));
  // Only an unrecognized header produces a message, with the path after a carriage return.
  EXPECT_EQ(bad.error, "Unknown version of file:\r" + dir / "bad.dat");
}

TEST(JobListFile, AFailedSaveChangesNothing) {
  const TempDir dir;
  const std::string path = dir / "KeepFile.dat";
  ASSERT_TRUE(SaveJobListFile(path, View(Jobs(1))));
  const std::string before = dir.ReadFile("KeepFile.dat");
  const auto jobs = Jobs(2);
  // The cases are an empty path, a path ending in a slash, a folder that does not exist, and an
  // existing path with version 10, which the save must refuse.
  const struct {
    std::string path;
    std::int32_t version;
  } cases[] = {
      {"", kNewestJobListVersion},
      {dir.path() + "/", kNewestJobListVersion},
      {dir / "missing/KeepFile.dat", kNewestJobListVersion},
      {path, 10},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(SaveJobListFile(c.path, View(jobs), &error, c.version)) << c.path;
    EXPECT_NE(error, "") << c.path;
  }
  // After all four failures, the earlier file must be byte for byte intact and still the only
  // entry.
  EXPECT_EQ(dir.ReadFile("KeepFile.dat"), before);
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"KeepFile.dat"});
}

// Unmounts before the temporary folder goes.
struct MountedTmpfs {
  explicit MountedTmpfs(std::string at) : path(std::move(at)) {
    std::filesystem::create_directory(path);
    // Mounting needs privilege; errno is saved right away so the skip message can name the cause.
    mounted = ::mount("tmpfs", path.c_str(), "tmpfs", 0, "size=64k") == 0;
    error_number = errno;
  }
  ~MountedTmpfs() {
    // MNT_DETACH unmounts even if something is still open, so TempDir can remove the folder
    // afterwards.
    if (mounted) ::umount2(path.c_str(), MNT_DETACH);
  }
  std::string path;
  bool mounted = false;
  int error_number = 0;
};

// Writes until the file system refuses another byte.
void FillUp(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0);
  const std::string page(4096, 'x');
  // The loop writes whole pages until a write falls short, and the one-byte writes then use up any
  // partial room left.
  while (::write(fd, page.data(), page.size()) == static_cast<ssize_t>(page.size())) {
  }
  while (::write(fd, "x", 1) == 1) {
  }
  ::close(fd);
}

TEST(JobListFile, ASaveThatFindsTheDiskFullLeavesThePreviousFile) {
  const TempDir dir;
  // Declared after dir, so it is destroyed first and unmounts before dir removes its folder.
  const MountedTmpfs small(dir / "small");
  if (!small.mounted) {
    GTEST_SKIP() << "cannot mount a small tmpfs here (" << std::strerror(small.error_number)
                 << "); it needs root";
  }
  const std::string path = small.path + "/KeepFile.dat";
  ASSERT_TRUE(SaveJobListFile(path, View(Jobs(1))));
  const std::string before = dir.ReadFile("small/KeepFile.dat");
  FillUp(small.path + "/filler");

  std::string error;
  // Twenty jobs make the new content larger than the one-job file, so the save needs room that the
  // full disk lacks.
  EXPECT_FALSE(SaveJobListFile(path, View(Jobs(20)), &error));
  // The error text must carry the system's message for ENOSPC.
  EXPECT_NE(error.find(std::strerror(ENOSPC)), std::string::npos) << error;
  EXPECT_EQ(dir.ReadFile("small/KeepFile.dat"), before);
  // Only the old file and the filler may remain, with no partial new file.
  EXPECT_EQ(Names(small.path), (std::vector<std::string>{"KeepFile.dat", "filler"}));
  EXPECT_EQ(Folders(LoadJobListFile(path)), std::vector<std::string>{"/data/0"});
}

TEST(JobListFile, TheOwnerRuleRefusesFilesAnotherUserCouldHaveWritten) {
  const TempDir dir;
  const std::string path = dir / "KeepFile.dat";
  ASSERT_TRUE(SaveJobListFile(path, View(Jobs(1))));
  const uid_t me = ::geteuid();
  const struct {
    mode_t mode;
    uid_t trusted;
    const char* refusal;  // nullptr: loads
  } cases[] = {
      {0600, me, nullptr},
      {0644, me, nullptr},
      {0620, me, "writable by group or others"},
      {0602, me, "writable by group or others"},
      {0600, me + 1, "owned by user"},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
    // The trusted_owner option turns the check on; a refused file yields version -1 and no jobs.
    const JobListLoad load = LoadJobListFile(path, {.trusted_owner = c.trusted});
    if (c.refusal) {
      EXPECT_NE(load.error.find(c.refusal), std::string::npos) << load.error;
      EXPECT_EQ(load.version, -1);
      EXPECT_TRUE(load.jobs.empty());
    } else {
      EXPECT_EQ(load.error, "");
      EXPECT_EQ(load.jobs.size(), 1u);
    }
  }
  ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
  // Without the option, even a world-writable file loads.
  EXPECT_EQ(LoadJobListFile(path).jobs.size(), 1u);  // only a caller that asks gets the rule
}

}  // namespace
}  // namespace bramble
