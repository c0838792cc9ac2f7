// The engine's move to another file system, killed at random moments over and over: every file is
// always complete at its old place or its new one (or, just before the source goes, at both), no
// half-written file ever stands under a final name, and the next run clears what a killed copy
// left behind.

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <set>

#include "core/actions/file_actions.h"
#include "platform/fs/atomic_file.h"
#include "platform/fs/temp_entry.h"
#include "support/file_checks.h"
#include "support/kill_loop.h"
#include "support/other_file_system.h"
#include "support/temp_dir.h"

namespace bramble::testing {
namespace {

bool IsEngineTempName(const std::string& name) {
  return IsTempEntryName(name);
}

struct DataFile {
  std::string name;
  std::string content;
};

// Sizes that put a kill into every step: an empty file, one block, and copies long enough for
// a kill to land inside the data, the flush or the rename.
std::vector<DataFile> MakeFiles(std::uint64_t seed) {
  std::mt19937_64 random(seed);
  std::vector<DataFile> files;
  for (std::size_t size :
       {std::size_t{0}, std::size_t{4096}, std::size_t{256} << 10, std::size_t{3} << 20}) {
    std::string content(size, '\0');
    for (char& byte : content) byte = static_cast<char>(random());
    files.push_back({"data-" + std::to_string(size) + ".bin", std::move(content)});
  }
  return files;
}

// One step of the child: every file moves to the other side with the engine's move (with
// `only_to_b`, only those in `a`).
std::int64_t MoveEachAcross(const std::vector<DataFile>& files, const std::string& a,
                            const std::string& b, bool only_to_b) {
  const auto folder_a = FolderHandle::Open(a);
  const auto folder_b = FolderHandle::Open(b);
  if (!folder_a || !folder_b) return -1;
  const Settings settings;
  for (const DataFile& file : files) {
    const bool in_a = Exists(a + "/" + file.name);
    if (only_to_b && !in_a) continue;
    const FolderHandle& from = in_a ? *folder_a : *folder_b;
    const std::string& from_path = in_a ? a : b;
    const std::string& to_path = in_a ? b : a;
    TLastErrorText last_error;
    const TActionFile source{from, file.name, from_path + "/" + file.name};
    if (!MoveFileTo(source, to_path + "/" + file.name, {}, settings, last_error).ok()) return -1;
  }
  return 0;
}

TEST(CrashMove, AMoveToAnotherFileSystemKilledAtRandomNeverLosesOrCutsAFile) {
  TempDir temp;
  const OtherFileSystem other(temp);
  if (other.path().empty()) GTEST_SKIP() << "no second file system: " << other.reason();
  const std::string a = temp / "work";
  const std::string b = other.path();
  KillLoop loop(std::chrono::milliseconds(60));
  const std::vector<DataFile> files = MakeFiles(1);
  for (const DataFile& file : files) temp.WriteFile("work/" + file.name, file.content);

  std::set<std::string> leftovers_seen;
  const int kills = CrashKills(30);
  for (int kill = 0; kill < kills; ++kill) {
    ASSERT_TRUE(loop.KillOnce([&] { return MoveEachAcross(files, a, b, false); }))
        << loop.failure();
    SCOPED_TRACE(loop.Describe());
    for (const DataFile& file : files) {
      const bool in_a = Exists(a + "/" + file.name);
      const bool in_b = Exists(b + "/" + file.name);
      ASSERT_TRUE(in_a || in_b) << file.name << " is lost";
      for (const std::string& folder : {a, b}) {
        std::string copy;
        if (!ReadWholeFile(folder + "/" + file.name, copy)) continue;
        ASSERT_EQ(copy.size(), file.content.size()) << folder << "/" << file.name << " is cut";
        ASSERT_TRUE(copy == file.content) << folder << "/" << file.name << " is damaged";
      }
    }
    for (const std::string& folder : {a, b}) {
      for (const std::string& name : ListNames(folder)) {
        if (IsEngineTempName(name)) {
          leftovers_seen.insert(folder + "/" + name);
          continue;
        }
        const bool ours = std::any_of(files.begin(), files.end(),
                                      [&](const DataFile& file) { return file.name == name; });
        ASSERT_TRUE(ours) << "unexpected " << folder << "/" << name;
      }
    }
  }

  // The next runs, not killed: every file goes to one side, over to the other and back, each
  // complete, and what the killed copies left on either side is gone once something was written
  // there. (The last killed run may have left every file on one side already, so the first of
  // these runs may write nothing.)
  const auto only = [&](const std::string& folder) {
    std::vector<std::string> expected;
    for (const DataFile& file : files) {
      expected.push_back(file.name);
      std::string copy;
      EXPECT_TRUE(ReadWholeFile(folder + "/" + file.name, copy) && copy == file.content)
          << folder << "/" << file.name;
    }
    std::sort(expected.begin(), expected.end());
    return expected;
  };
  ASSERT_EQ(NextRunInChild([&] { return MoveEachAcross(files, a, b, true) < 0 ? 1 : 0; }), 0);
  static_cast<void>(only(b));  // every file complete on the one side
  ASSERT_EQ(NextRunInChild([&] { return MoveEachAcross(files, b, a, true) < 0 ? 1 : 0; }), 0);
  EXPECT_EQ(ListNames(a), only(a)) << "leftovers of killed copies stay";
  ASSERT_EQ(NextRunInChild([&] { return MoveEachAcross(files, a, b, true) < 0 ? 1 : 0; }), 0);
  EXPECT_TRUE(ListNames(a).empty()) << "leftovers of killed copies stay";
  EXPECT_EQ(ListNames(b), only(b)) << "leftovers of killed copies stay";
  std::cout << "[crash] move across file systems: " << loop.kills() << " kills, "
            << leftovers_seen.size() << " leftover temporary files seen, none after the next run ("
            << loop.Describe() << ")\n";
}

}  // namespace
}  // namespace bramble::testing
