/*
 * Tests moving files to the trash. Each moved file goes under files/, and a matching .trashinfo
 * under info/ records its percent-encoded path and deletion date. Pure helpers are checked first:
 * path encoding, info text, entry names bounded to 255 bytes, and mount table parsing. The Trash
 * fixture points XDG_DATA_HOME at a temporary folder and installs a manual clock, so the home
 * trash and the deletion date are predictable. MoveToTrash takes an open folder handle and a name,
 * and TopTrash mounts a scratch file system to check where files trashed from another file system
 * go.
 */
#include "platform/trash/trash.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <filesystem>
#include <memory>

#include "platform/time/clock.h"
#include "platform/trash/trash_info.h"
#include "support/file_checks.h"
#include "support/run_program.h"
#include "support/scoped_variable.h"
#include "support/scratch_mount.h"
#include "support/temp_dir.h"

namespace bramble {
namespace {

using testing::Exists;
using testing::ListNames;
using testing::LStat;
using testing::OpenFolder;
using testing::ScratchMount;
using testing::TempDir;

TEST(TrashInfo, PathsArePercentEncodedBytes) {
  struct Case {
    std::string path;
    std::string encoded;
  };
  // Letters, digits, "/", "-", "_", ".", and "~" stay; every other byte, including UTF-8 and
  // invalid bytes, becomes %XX in upper-case hex.
  for (const Case& c : std::vector<Case>{
           {"/home/u/plain-name_1.txt~", "/home/u/plain-name_1.txt~"},
           {"/a b/100%/x+y", "/a%20b/100%25/x%2By"},
           {"/\xc3\xbc/\xff\n\t", "/%C3%BC/%FF%0A%09"},
       }) {
    EXPECT_EQ(PercentEncodePath(c.path), c.encoded) << c.path;
  }
  // The date is written to the second; the millisecond and weekday fields do not appear.
  EXPECT_EQ(TrashInfoText("/w/a b", {2025, 3, 4, 5, 6, 7, 0, 2}),
            "[Trash Info]\nPath=/w/a%20b\nDeletionDate=2025-03-04T05:06:07\n");
}

TEST(TrashInfo, CandidateNamesFitBesideTheirInfoFile) {
  EXPECT_EQ(TrashEntryName("a.txt", 1), "a.txt");
  // Copy 1 keeps the name, and copy n from 2 on appends ".n".
  EXPECT_EQ(TrashEntryName("a.txt", 2), "a.txt.2");
  const std::string longest(255, 'x');
  EXPECT_EQ((TrashEntryName(longest, 1) + ".trashinfo").size(), 255u);
  // Names are cut so that name plus ".trashinfo" fits 255 bytes: 255 x's become 245, and for copy
  // 12 they become 242 plus ".12", giving 245 again.
  EXPECT_EQ((TrashEntryName(longest, 12) + ".trashinfo").size(), 255u);
  EXPECT_EQ(TrashEntryName(longest, 12).substr(242), ".12");
}

TEST(TrashInfo, MountPointsWithEscapes) {
  // The mount point is the fifth field, with \040 decoded to a blank and \134 to a backslash; a
  // line that does not parse is skipped.
  const auto mounts = ParseMountInfo(
      "27 1 254:0 / / rw,relatime - ext4 /dev/vda rw\n"
      "95 27 0:50 / /media/my\\040disk\\134x rw - tmpfs tmpfs rw\n"
      "broken line\n");
  ASSERT_EQ(mounts.size(), 2u);
  EXPECT_EQ(mounts[0].id, 27u);
  EXPECT_EQ(mounts[0].mount_point, "/");
  EXPECT_EQ(mounts[1].id, 95u);
  EXPECT_EQ(mounts[1].mount_point, "/media/my disk\\x");
}

using testing::ScopedVariable;

class Trash : public ::testing::Test {
 protected:
  // temp is declared before data_home_, so it exists when this initializer uses it, and the home
  // trash becomes temp/data/Trash. The fixed clock gives every info file the date
  // 2025-03-04T05:06:07.
  Trash() : data_home_("XDG_DATA_HOME", temp / "data") {
    SetLocal(clock_, {2025, 3, 4, 5, 6, 7, 0, 2});
    SetClock(&clock_);
    ::mkdir((temp / "work").c_str(), 0755);
  }
  // SetClock was given the address of clock_, which dies with the fixture, so the clock is cleared
  // here.
  ~Trash() override { SetClock(nullptr); }

  std::string HomeTrash() const { return temp / "data/Trash"; }

  TempDir temp;
  ScopedVariable data_home_;
  ManualClock clock_;
};

TEST_F(Trash, AFileOnTheHomeFileSystemGoesToTheHomeTrash) {
  temp.WriteFile("work/a b%.txt", "first");
  const auto work = OpenFolder(temp / "work");
  TrashedEntry trashed;

  // The TrashedEntry output is optional; later calls leave it out.
  const FileResult result = MoveToTrash(work, "a b%.txt", &trashed);

  ASSERT_TRUE(result.ok()) << result.message;
  EXPECT_EQ(trashed.trash_folder, HomeTrash());
  EXPECT_EQ(trashed.name, "a b%.txt");
  EXPECT_FALSE(Exists(temp / "work/a b%.txt"));
  EXPECT_EQ(temp.ReadFile("data/Trash/files/a b%.txt"), "first");
  EXPECT_EQ(temp.ReadFile("data/Trash/info/a b%.txt.trashinfo"),
            "[Trash Info]\nPath=" + PercentEncodePath(temp / "work/a b%.txt") +
                "\nDeletionDate=2025-03-04T05:06:07\n");
  // A home trash that the move creates gets mode 0700.
  EXPECT_EQ(LStat(HomeTrash()).st_mode & 07777, 0700u);
}

TEST_F(Trash, NamesNeverCollideAndLinksGoAsLinks) {
  const auto work = OpenFolder(temp / "work");
  for (const char* content : {"one", "two", "three"}) {
    temp.WriteFile("work/same", content);
    // The second and third copies of "same" become same.2 and same.3, so no entry is ever
    // overwritten.
    ASSERT_TRUE(MoveToTrash(work, "same").ok());
  }
  const std::string pointed = temp.WriteFile("pointed", "stays");
  ASSERT_EQ(::symlink(pointed.c_str(), (temp / "work/link").c_str()), 0);
  ASSERT_TRUE(MoveToTrash(work, "link").ok());

  EXPECT_EQ(ListNames(HomeTrash() + "/files"),
            (std::vector<std::string>{"link", "same", "same.2", "same.3"}));
  EXPECT_EQ(temp.ReadFile("data/Trash/files/same.3"), "three");
  // The link itself moves, and its target keeps its contents.
  EXPECT_TRUE(S_ISLNK(LStat(HomeTrash() + "/files/link").st_mode));
  EXPECT_EQ(temp.ReadFile("pointed"), "stays");
  EXPECT_EQ(ListNames(HomeTrash() + "/info").size(), 4u);
}

TEST_F(Trash, NamesAreBytes) {
  const auto work = OpenFolder(temp / "work");
  // A leading dash, a line break, invalid UTF-8 and a leading blank all pass through untouched.
  for (const std::string name : {"-rf", "line\nbreak", "\xff\xfe.bin", " lead"}) {
    temp.WriteFile("work/" + name, name);
    ASSERT_TRUE(MoveToTrash(work, name).ok()) << name;
    EXPECT_EQ(temp.ReadFile("data/Trash/files/" + name), name);
    const std::string info = temp.ReadFile("data/Trash/info/" + name + ".trashinfo");
    EXPECT_NE(info.find("Path=" + PercentEncodePath(temp / "work/" + name) + "\n"),
              std::string::npos);
  }
  EXPECT_TRUE(ListNames(temp / "work").empty());
}

TEST_F(Trash, FoldersSpecialFilesAndMissingEntriesAreRefused) {
  ::mkdir((temp / "work/folder").c_str(), 0755);
  ASSERT_EQ(::mkfifo((temp / "work/fifo").c_str(), 0644), 0);
  const auto work = OpenFolder(temp / "work");
  // A folder gives EISDIR, a fifo EINVAL and a missing name ENOENT, and nothing is moved.
  EXPECT_EQ(MoveToTrash(work, "folder").error, EISDIR);
  EXPECT_EQ(MoveToTrash(work, "fifo").error, EINVAL);
  EXPECT_EQ(MoveToTrash(work, "gone").error, ENOENT);
  EXPECT_EQ(ListNames(temp / "work"), (std::vector<std::string>{"fifo", "folder"}));
}

TEST_F(Trash, InfoOrFilesBeingALinkIsRefusedAndNothingMoves) {
  for (const char* linked : {"info", "files"}) {
    const TempDir elsewhere;
    std::filesystem::remove_all(HomeTrash());
    std::filesystem::create_directories(HomeTrash());
    // A fresh outside folder each round shows that nothing is written through the link.
    ASSERT_EQ(::symlink(elsewhere.path().c_str(), (HomeTrash() + "/" + linked).c_str()), 0);
    temp.WriteFile("work/f", "stays");
    const auto work = OpenFolder(temp / "work");

    // Either link makes the move fail with ENOTDIR before the file leaves work.
    EXPECT_EQ(MoveToTrash(work, "f").error, ENOTDIR) << linked;

    EXPECT_EQ(temp.ReadFile("work/f"), "stays");
    EXPECT_TRUE(ListNames(elsewhere.path()).empty()) << linked;
  }
}

struct NobodyTrash {
  const FolderHandle* work;
  int error = 0;
};

// Runs as the other user; the move's errno becomes what RunAsNobody returns.
int TrashAsNobody(void* context) {
  auto* call = static_cast<NobodyTrash*>(context);
  return MoveToTrash(*call->work, "f").error;
}

TEST_F(Trash, AFailedRenameTakesTheInfoFileBackAndDeletesNothing) {
  if (!testing::CanRunAsNobody()) GTEST_SKIP() << "dropping to another user needs root";
  // Lets the other user pass through temp to data, which it owns and where it may create the
  // trash.
  ASSERT_EQ(::chmod(temp.path().c_str(), 0755), 0);
  ::mkdir((temp / "data").c_str(), 0755);
  ASSERT_EQ(::chown((temp / "data").c_str(), 65534, 65534), 0);
  temp.WriteFile("work/f", "stays");  // in a folder the other user may not change
  const auto work = OpenFolder(temp / "work");
  NobodyTrash call{&work};

  // The other user cannot rename out of work, so the move fails after writing the info file, which
  // it then removes.
  EXPECT_EQ(testing::RunAsNobody(TrashAsNobody, &call), EACCES);

  EXPECT_EQ(temp.ReadFile("work/f"), "stays");
  EXPECT_TRUE(ListNames(HomeTrash() + "/info").empty());
  EXPECT_TRUE(ListNames(HomeTrash() + "/files").empty());
}

// The standard's own listing tool finds what was trashed.
TEST_F(Trash, TheStandardListingToolFindsIt) {
  if (::access("/usr/bin/trash-list", X_OK) != 0)
    GTEST_SKIP() << "trash-list (Debian package trash-cli) is not installed";
  temp.WriteFile("work/report 100%.txt", "x");
  const auto work = OpenFolder(temp / "work");
  ASSERT_TRUE(MoveToTrash(work, "report 100%.txt").ok());

  const auto listing = testing::RunProgram({"trash-list"});

  ASSERT_TRUE(listing);
  // trash-list prints the info file's date and decoded path, which shows the file is readable to
  // the standard's own tool.
  EXPECT_NE(listing->find("2025-03-04 05:06:07 " + (temp / "work/report 100%.txt")),
            std::string::npos)
      << *listing;
}

// A file on another file system goes to the trash at the top of that file system.
class TopTrash : public Trash {
 protected:
  void SetUp() override {
    // Skips rather than fails where a 4m scratch file system cannot be mounted.
    volume = std::make_unique<ScratchMount>(temp / "volume", "4m");
    if (!volume->mounted()) GTEST_SKIP() << volume->reason();
  }
  std::string Volume(const std::string& relative) const { return temp / "volume/" + relative; }

  std::unique_ptr<ScratchMount> volume;
};

TEST_F(TopTrash, SharedTrashOnlyWhenItIsARealStickyFolder) {
  const std::string uid = std::to_string(::geteuid());
  struct Case {
    const char* setup;
    std::string expected;
  };
  // A shared .Trash is used only when it is a real folder with the sticky bit; otherwise the
  // volume gets a per-user .Trash-<uid>.
  for (const Case& c : std::vector<Case>{{"none", ".Trash-" + uid},
                                         {"sticky", ".Trash/" + uid},
                                         {"not sticky", ".Trash-" + uid},
                                         {"link to sticky", ".Trash-" + uid}}) {
    SCOPED_TRACE(c.setup);
    const std::string setup = c.setup;
    if (setup == "sticky" || setup == "not sticky") {
      ::mkdir(Volume(".Trash").c_str(), 0777);
      ::chmod(Volume(".Trash").c_str(), setup == "sticky" ? 01777 : 0777);
    } else if (setup == "link to sticky") {
      ::mkdir(Volume("real").c_str(), 0777);
      ::chmod(Volume("real").c_str(), 01777);
      ASSERT_EQ(::symlink("real", Volume(".Trash").c_str()), 0);
    }
    temp.WriteFile("volume/data/f", "on the volume");
    const auto data = OpenFolder(Volume("data"));
    TrashedEntry trashed;

    ASSERT_TRUE(MoveToTrash(data, "f", &trashed).ok());

    EXPECT_EQ(trashed.trash_folder, Volume(c.expected));
    EXPECT_EQ(temp.ReadFile("volume/" + c.expected + "/files/f"), "on the volume");
    const std::string info = temp.ReadFile("volume/" + c.expected + "/info/f.trashinfo");
    EXPECT_NE(info.find("Path=" + PercentEncodePath(Volume("data/f"))), std::string::npos);
    // Whichever trash folder is chosen gets mode 0700, and the home trash is never created.
    EXPECT_EQ(LStat(Volume(c.expected)).st_mode & 07777, 0700u);
    EXPECT_FALSE(Exists(HomeTrash()));
    // Empties the volume so that the next case starts without a .Trash.
    for (const auto& name : ListNames(Volume(""))) std::filesystem::remove_all(Volume(name));
  }
}

}  // namespace
}  // namespace bramble
