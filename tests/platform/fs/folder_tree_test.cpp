/*
 * Checks WalkFolderTree through a visitor that records each callback as text: entering a folder
 * adds "[name ", a file adds "name=size " and leaving adds "] ". That one string then shows order,
 * nesting, sizes and where a stopped walk ended.
 */
#include "platform/fs/folder_tree.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include "support/temp_dir.h"

namespace bramble {
namespace {

class Recorder final : public FolderTreeVisitor {
 public:
  // When given a flag, sets it on the first file reported so the walk is asked to stop; the flag
  // is not owned.
  explicit Recorder(std::atomic<bool>* stop_after_first_file = nullptr)
      : stop_(stop_after_first_file) {}
  void EnterFolder(const std::string& name) override { events += "[" + name + " "; }
  void File(const std::string& name, std::int64_t size) override {
    events += name + "=" + std::to_string(size) + " ";
    if (stop_ != nullptr) stop_->store(true);
  }
  void LeaveFolder() override { events += "] "; }

  std::string events;

 private:
  std::atomic<bool>* stop_;
};

TEST(WalkFolderTree, ReportsNestedEntriesInNameOrderWithoutFollowingLinks) {
  testing::TempDir dir;
  dir.WriteFile("root/b.txt", "12345");
  dir.WriteFile("root/a/inner.bin", "12");
  dir.WriteFile("root/a/deep/z", "");
  dir.WriteFile("outside/big", std::string(100, 'x'));
  ASSERT_EQ(::symlink((dir / "outside").c_str(), (dir / "root/c").c_str()), 0);

  Recorder recorder;
  ASSERT_TRUE(WalkFolderTree(dir / "root", recorder));
  const std::string link_size = std::to_string((dir / "outside").size());
  // Names come in sorted order at each level, and link c is reported as a file whose size is the
  // length of its target path, not the 100 bytes behind it.
  EXPECT_EQ(recorder.events, "[a [deep z=0 ] inner.bin=2 ] b.txt=5 c=" + link_size + " ");
}

TEST(WalkFolderTree, StopsWhenAskedAndFailsOnAMissingRoot) {
  testing::TempDir dir;
  dir.WriteFile("root/a/1", "1");
  dir.WriteFile("root/a/2", "2");
  dir.WriteFile("root/b", "3");
  std::atomic<bool> stop{false};
  Recorder recorder(&stop);
  EXPECT_FALSE(WalkFolderTree(dir / "root", recorder, &stop));
  // The walk stops after file 1 but still closes folder a, and it returns false.
  EXPECT_EQ(recorder.events, "[a 1=1 ] ");

  Recorder none;
  EXPECT_FALSE(WalkFolderTree(dir / "missing", none));
  EXPECT_EQ(none.events, "");
}

}  // namespace
}  // namespace bramble
