// Two processes moving the same tree to another file system at the same moment (two runs of one
// job that nothing kept apart): whatever either of them does, every file ends complete in one
// place or the other, never in neither.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "core/actions/file_actions.h"
#include "core/settings/settings.h"
#include "platform/fs/atomic_file.h"
#include "platform/fs/temp_entry.h"
#include "support/file_checks.h"
#include "support/other_file_system.h"
#include "support/temp_dir.h"

namespace bramble::testing {
namespace {

constexpr int kFiles = 600;

std::string ContentOf(int index) {
  return "file " + std::to_string(index) + " " +
         std::string(static_cast<std::size_t>(index % 4096), 'x');
}

// Moves every file still in `a` to `b` by the engine's move; the other process may take any of
// them first, so failures are expected and not counted.
int MoveTreeOnce(const std::string& a, const std::string& b, bool rewrite) {
  const auto from = FolderHandle::Open(a);
  if (!from) return 1;
  const Settings settings;
  TTransferOptions options;
  options.rewrite = rewrite;
  for (const std::string& name : ListNames(a)) {
    TLastErrorText last_error;
    MoveFileTo({*from, name, a + "/" + name}, b + "/" + name, options, settings, last_error);
  }
  return 0;
}

// Both children wait at one pipe, so that they start together.
std::vector<pid_t> StartRacers(const std::string& a, const std::string& b, bool rewrite) {
  int go[2];
  if (::pipe(go) != 0) return {};
  std::vector<pid_t> racers;
  for (int racer = 0; racer < 2; ++racer) {
    const pid_t child = ::fork();
    if (child == 0) {
      ::close(go[1]);
      char byte;
      const bool started = ::read(go[0], &byte, 1) == 0;
      ::_exit(started ? MoveTreeOnce(a, b, rewrite) : 2);
    }
    racers.push_back(child);
  }
  ::close(go[0]);
  ::close(go[1]);  // the children read the end of the pipe: go
  return racers;
}

// Every content by the number of complete files that hold it, in both folders.
std::map<std::string, int> ContentsIn(const std::vector<std::string>& folders) {
  std::map<std::string, int> found;
  for (const std::string& folder : folders) {
    for (const std::string& name : ListNames(folder)) {
      if (IsTempEntryName(name)) continue;
      std::string content;
      if (ReadWholeFile(folder + "/" + name, content)) ++found[content];
    }
  }
  return found;
}

class TwoRunsMoving : public ::testing::TestWithParam<bool> {};

TEST_P(TwoRunsMoving, TheSameTreeAcrossFileSystemsLoseNoFile) {
  TempDir temp;
  const OtherFileSystem other(temp);
  if (other.path().empty()) GTEST_SKIP() << "no second file system: " << other.reason();
  const std::string a = temp / "work";
  const std::string b = other.path();
  for (int index = 0; index < kFiles; ++index) {
    char name[32];
    std::snprintf(name, sizeof name, "f%05d.dat", index);
    temp.WriteFile(std::string("work/") + name, ContentOf(index));
  }

  const std::vector<pid_t> racers = StartRacers(a, b, GetParam());
  ASSERT_EQ(racers.size(), 2u);
  for (const pid_t racer : racers) {
    int status = 0;
    ASSERT_EQ(::waitpid(racer, &status, 0), racer);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }

  const std::map<std::string, int> found = ContentsIn({a, b});
  int lost = 0;
  int doubled = 0;
  for (int index = 0; index < kFiles; ++index) {
    const auto it = found.find(ContentOf(index));
    if (it == found.end()) {
      ++lost;
      ADD_FAILURE() << "file " << index << " is in neither folder";
    } else if (it->second > 1) {
      ++doubled;
    }
  }
  EXPECT_EQ(lost, 0);
  std::cout << "[race] two moves of " << kFiles << " files: " << lost << " lost, " << doubled
            << " in both folders\n";
}

INSTANTIATE_TEST_SUITE_P(KeepOrReplaceTargets, TwoRunsMoving, ::testing::Bool(),
                         [](const auto& param_info) {
                           return param_info.param ? "Replace" : "Keep";
                         });

}  // namespace
}  // namespace bramble::testing
