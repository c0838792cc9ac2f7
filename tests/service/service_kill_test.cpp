#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <map>
#include <thread>

#include "service/service_fixture.h"
#include "support/scratch_mount.h"

namespace bramble::testing {
namespace {

std::map<std::string, std::string> FilesIn(const std::string& folder) {
  std::map<std::string, std::string> files;
  if (DIR* listing = ::opendir(folder.c_str())) {
    while (const dirent* entry = ::readdir(listing)) {
      const std::string name = entry->d_name;
      if (name.rfind("big", 0) == 0) files[name] = folder + "/" + name;
    }
    ::closedir(listing);
  }
  return files;
}

bool ArchiveHasEntries(const std::string& folder) {
  bool found = false;
  if (DIR* listing = ::opendir(folder.c_str())) {
    while (const dirent* entry = ::readdir(listing)) found |= entry->d_name[0] != '.';
    ::closedir(listing);
  }
  return found;
}

// A service killed outright in the middle of moving files to another file system: every file is
// still whole in its work folder or whole in the archive, never gone and never cut.
TEST_F(ServiceFixture, AKilledServiceLosesNoFileOfAMoveAcrossFileSystems) {
  WriteSettings();
  const std::string work = dir / "work";
  const std::string archive = dir / "archive";
  ::mkdir(work.c_str(), 0755);
  ScratchMount mount(archive, "400m");
  if (!mount.mounted()) GTEST_SKIP() << mount.reason();

  constexpr int kFiles = 6;
  const std::string chunk(1 << 20, 'x');
  std::map<std::string, std::string> contents;
  // Killed as soon as the first copy is under way, and a little later in further rounds.
  for (const int delay_ms : {0, 20, 60, 150}) {
    SCOPED_TRACE("killed after " + std::to_string(delay_ms) + " ms");
    for (int i = 0; i < kFiles; ++i) {
      const std::string name = "big" + std::to_string(delay_ms) + "_" + std::to_string(i);
      std::string content;
      for (int mb = 0; mb < 4; ++mb) content += chunk;
      content += name;  // each file tells its own end
      const std::string path = dir.WriteFile("work/" + name, content);
      contents[name] = content;
      const time_t old = ::time(nullptr) - 10 * 24 * 3600;
      const struct timespec times[2] = {{old, 0}, {old, 0}};
      ::utimensat(AT_FDCWD, path.c_str(), times, 0);
    }
    const auto job = MoveJob(work, archive, 60, 24 * 60);
    WriteJobList({job.get()});

    const pid_t service = StartForeground();
  ASSERT_GT(service, 0);
    ASSERT_TRUE(WaitFor([&] { return ArchiveHasEntries(archive); })) << ProgramOutput();
    std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
    ::kill(service, SIGKILL);
    int status = 0;
    ::waitpid(service, &status, 0);

    const auto in_work = FilesIn(work);
    const auto in_archive = FilesIn(archive);
    for (const auto& [name, content] : contents) {
      const bool kept = in_work.count(name) && dir.ReadFile("work/" + name) == content;
      const bool moved = in_archive.count(name) && dir.ReadFile("archive/" + name) == content;
      EXPECT_TRUE(kept || moved) << name;
    }
    // The next round starts from a clean work folder and archive.
    for (const auto& [name, path] : in_work) ::unlink(path.c_str());
    for (const auto& [name, path] : in_archive) ::unlink(path.c_str());
    contents.clear();
  }
}

}  // namespace
}  // namespace bramble::testing
