// A run of root over folders that belong to another user: the user swaps the work folder, the
// destination or the parent of a recreated folder for a link to a folder only root may touch, and
// the run must act on nothing there. Links that only root could have placed keep working.

#include <sys/stat.h>
#include <unistd.h>

#include "core/scan/file_action_fixture.h"
#include "support/file_checks.h"
#include "support/scratch_mount.h"

namespace bramble::testing {
namespace {

// The owner and group given to the user's folders.
constexpr uid_t kUser = 65534;

class UsersFolderRunTest : public FileActionRunTest {
 protected:
  void SetUp() override {
    // The fixture must act with another user's rights, which only root can do.
    if (!CanRunAsNobody()) GTEST_SKIP() << "acting as another user needs root";
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);  // the user may pass through
    home = UsersFolder(dir / "home");
    // Stamped old, so that any run reaching `root_only` would count this file and act on it.
    SetTimes(root_only.WriteFile("shadow", "root's"), kOld);
    // An empty folder that delete-empty-folders would remove if a run reached it.
    ASSERT_EQ(::mkdir((root_only / "empty").c_str(), 0755), 0);
  }

  // Uses EXPECT rather than ASSERT because gtest's ASSERT macros only work in functions returning
  // void.
  static std::string UsersFolder(const std::string& path) {
    EXPECT_EQ(::mkdir(path.c_str(), 0755), 0) << path;
    EXPECT_EQ(::chown(path.c_str(), kUser, kUser), 0) << path;
    return path;
  }

  // What the owner of `folder`'s parent can do between two runs: put a link in its place.
  static void SwapForLink(const std::string& folder, const std::string& target) {
    // The rename and the link are made with the user's file access, so the swap is the user's own
    // doing, not root's.
    ScopedUnprivilegedFileAccess as_user;
    ASSERT_EQ(::rename(folder.c_str(), (folder + ".old").c_str()), 0) << folder;
    ASSERT_EQ(::symlink(target.c_str(), folder.c_str()), 0) << folder;
  }

  // `root_only` must still hold exactly its two entries, with the file's content unchanged.
  void ExpectRootOnlyUntouched() const {
    EXPECT_EQ(ListNames(root_only.path()), (std::vector<std::string>{"empty", "shadow"}));
    EXPECT_EQ(root_only.ReadFile("shadow"), "root's");
  }

  // Created by the test process running as root; the user cannot write into it.
  TempDir root_only;
  std::string home;
};

TEST_F(UsersFolderRunTest, AWorkFolderSwappedForALinkIsRefusedAndNothingIsActedOn) {
  const std::string users_work = UsersFolder(home + "/work");
  job.SetStartFolder(users_work);
  // Every option that could write or remove inside the folder is switched on, so any of them
  // reaching `root_only` would change its listing.
  job.SetIncludeSubFolders(true);
  job.SetDeleteEmptyFolders(true);
  job.SetCreateHelpFile(true);
  job.SetRecreateEmptyFolders(true);
  job.SetIgnoredEmptyFoldersList({users_work + "/kept"});
  SwapForLink(users_work, root_only.path());

  RunAction(TKeepFileAction::afDelete);

  ExpectRootOnlyUntouched();
  EXPECT_EQ(Middle(),
            std::vector<std::string>{
                Record("Error", users_work,
                       "Cannot open folder - A link on the way could be changed by another user")});
}

TEST_F(UsersFolderRunTest, ADestinationSwappedForALinkReceivesNothing) {
  const std::string users_dest = UsersFolder(home + "/arch");
  job.SetDestination(users_dest);
  SwapForLink(users_dest, root_only.path());
  for (TKeepFileAction action : {TKeepFileAction::afMove, TKeepFileAction::afCopy}) {
    SCOPED_TRACE(static_cast<int>(action));
    // Each pass gets a fresh old file, and `records` is cleared, so `Middle` holds only that
    // pass's single error.
    const std::string old = File("sub/old.txt", kOld, "mine");
    job.SetIncludeSubFolders(true);
    records.clear();

    RunAction(action);

    ExpectRootOnlyUntouched();
    EXPECT_EQ(dir.ReadFile("work/sub/old.txt"), "mine");
    const auto middle = Middle();
    ASSERT_EQ(middle.size(), 1u);
    // The source keeps its content, and the one record is an error for that file starting "Cannot
    // ".
    EXPECT_EQ(middle[0].rfind("Error\t" + old + "\tCannot ", 0), 0u) << middle[0];
  }
}

TEST_F(UsersFolderRunTest, AMissingDestinationIsNotMadeBehindAUsersLink) {
  const std::string users_dest = UsersFolder(home + "/arch");
  SwapForLink(users_dest, root_only.path());
  File("old.txt", kOld);
  // Creating this path through the link would make new/deeper inside `root_only`.
  job.SetDestination(users_dest + "/new/deeper");
  job.SetDoIt(TKeepFileAction::afMove);

  job.SimplyStart();

  EXPECT_FALSE(job.Started());
  ExpectRootOnlyUntouched();
  EXPECT_EQ(records, std::vector<std::string>{
                         Record("Error", users_dest + "/new/deeper", "Cannot create folder.")});
}

TEST_F(UsersFolderRunTest, AFolderToRecreateBehindALinkIsNotMade) {
  const std::string users_sub = UsersFolder(home + "/sub");
  job.SetRecreateEmptyFolders(true);
  // An absolute entry below the swapped folder; recreating it would make a keep folder in
  // `root_only`.
  job.SetIgnoredEmptyFoldersList({users_sub + "/keep"});
  SwapForLink(users_sub, root_only.path());

  Run();

  ExpectRootOnlyUntouched();
  EXPECT_EQ(Middle(), std::vector<std::string>{
                          Record("Error", users_sub + "/keep/", "Cannot Recreate folder")});
}

TEST_F(UsersFolderRunTest, FoldersReachedThroughRootsOwnLinksAreUsedAsBefore) {
  // Links placed by root itself; both the start folder and the destination are reached only
  // through them.
  ASSERT_EQ(::symlink(work.c_str(), (dir / "work-link").c_str()), 0);
  ASSERT_EQ(::symlink(dest.c_str(), (dir / "dest-link").c_str()), 0);
  // Created so that the destination link resolves to a folder.
  ASSERT_EQ(::mkdir(dest.c_str(), 0755), 0);
  File("old.txt", kOld, "moved");
  job.SetStartFolder(dir / "work-link");
  job.SetDestination(dir / "dest-link");
  job.SetCreateHelpFile(true);
  job.SetRecreateEmptyFolders(true);
  job.SetIgnoredEmptyFoldersList({dir / "work-link/kept"});

  RunAction(TKeepFileAction::afMove);

  EXPECT_EQ(dir.ReadFile("dest/old.txt"), "moved");
  EXPECT_TRUE(Exists(work + "/readme.txt"));
  EXPECT_TRUE(Exists(work + "/kept"));
  EXPECT_EQ(Middle(),
            Sorted({Record("Recreate Folder", dir / "work-link/kept/"),
                    Done("Moved", dir / "work-link/old.txt", dir / "dest-link/old.txt", 5)}));
}

}  // namespace
}  // namespace bramble::testing
