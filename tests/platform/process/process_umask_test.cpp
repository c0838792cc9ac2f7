#include "platform/process/process_umask.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <atomic>
#include <thread>

#include "platform/fs/entry_writer.h"
#include "support/file_checks.h"
#include "support/scratch_mount.h"
#include "support/temp_dir.h"

namespace bramble {
namespace {

using testing::ModeOf;
using testing::OpenFolder;
using testing::TempDir;

// Sets the process's umask for one test and puts the old one back.
class ScopedUmask {
 public:
  explicit ScopedUmask(mode_t mask) : old_(::umask(mask)) {}
  ~ScopedUmask() { ::umask(old_); }
  ScopedUmask(const ScopedUmask&) = delete;
  ScopedUmask& operator=(const ScopedUmask&) = delete;

 private:
  mode_t old_;
};

TEST(ProcessUmask, ReadsTheMaskAndLeavesItSet) {
  for (const mode_t mask : {022, 077, 0, 027, 0777}) {
    const ScopedUmask set(mask);
    EXPECT_EQ(ProcessUmask(), mask) << std::oct << mask;
    EXPECT_EQ(ModeUnderUmask(0666), 0666 & ~mask) << std::oct << mask;
    EXPECT_EQ(::umask(mask), mask) << std::oct << mask;
  }
}

// A file committed without a mode asks for the umask; folders another thread makes meanwhile
// must still get it (reading the mask by setting it to 0 gave them 0777).
TEST(ProcessUmask, CommitsOnOneThreadLeaveTheMaskOfFoldersMadeOnAnother) {
  const ScopedUmask set(022);
  const TempDir temp;
  // A tmpfs makes the many flushed commits cheap; the disk of the temporary folder does too.
  testing::ScratchMount scratch(temp / "fast", "4m");
  const std::string root = scratch.mounted() ? temp / "fast" : temp.path();
  const FolderHandle folder = OpenFolder(root);

  constexpr int kCommits = 2000;
  std::atomic<bool> done{false};
  int wrong_files = 0;
  std::thread committer([&] {
    for (int i = 0; i < kCommits; ++i) {
      FileResult result;
      std::optional<EntryWriter> writer = EntryWriter::Create(folder, result);
      if (!writer || !writer->Write("x", 1) ||
          !writer->Commit("file", true, std::nullopt, std::nullopt).ok() ||
          ModeOf(root + "/file") != 0644) {
        ++wrong_files;
      }
    }
    done = true;
  });
  int wrong_folders = 0;
  int folders = 0;
  const std::string made = root + "/folder";
  while (!done) {
    if (::mkdir(made.c_str(), 0777) != 0) continue;
    if (ModeOf(made) != 0755) ++wrong_folders;
    ::rmdir(made.c_str());
    ++folders;
  }
  committer.join();
  EXPECT_EQ(wrong_files, 0);
  EXPECT_EQ(wrong_folders, 0) << "of " << folders;
}

}  // namespace
}  // namespace bramble
