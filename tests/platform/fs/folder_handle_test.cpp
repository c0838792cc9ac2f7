#include "platform/fs/folder_handle.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

#include "platform/fs/atomic_file.h"
#include "platform/fs/folder_listing.h"
#include "platform/fs/read_file.h"
#include "support/scratch_mount.h"
#include "support/temp_dir.h"

namespace bramble {
namespace {

using testing::TempDir;

constexpr uid_t kOtherUser = 65534;

// A tree with links in folders of every kind of owner and mode; every link that is followed leads
// to "real". Handing folders and links to another user needs root.
class OpenTrustedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing::CanRunAsNobody()) GTEST_SKIP() << "giving entries to another user needs root";
    dir.WriteFile("real/marker", "x");
    dir.WriteFile("plain", "x");
    Folder("sys", 0755);
    Link("/real", "sys/run");  // like /var/run -> /run
    Link("../real", "sys/rel");
    Folder("theirs", 0755, kOtherUser);
    Link("/real", "theirs/link");
    Folder("theirs/rootdir", 0755);  // root's folder, but its owner's parent can move it around
    Link("/real", "theirs/rootdir/link");
    Folder("open", 0777);
    Link("/real", "open/link");
    Folder("group", 0775);
    Link("/real", "group/link");
    Folder("sticky", 01777);
    Link("/real", "sticky/mine");
    Link("/real", "sticky/their", kOtherUser);
    Folder("loop", 0755);
    Link("b", "loop/a");
    Link("a", "loop/b");
  }

  void Folder(const std::string& relative, mode_t mode, uid_t owner = 0) {
    const std::string path = dir / relative;
    ASSERT_EQ(::mkdir(path.c_str(), mode), 0) << path;
    ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path;  // past the umask
    ASSERT_EQ(::chown(path.c_str(), owner, owner), 0) << path;
  }

  // `target` starting with "/" is taken below the test folder.
  void Link(const std::string& target, const std::string& relative, uid_t owner = 0) {
    const std::string text = target.front() == '/' ? dir.path() + target : target;
    const std::string path = dir / relative;
    ASSERT_EQ(::symlink(text.c_str(), path.c_str()), 0) << path;
    ASSERT_EQ(::lchown(path.c_str(), owner, owner), 0) << path;
  }

  TempDir dir;
};

struct TrustCase {
  const char* path;   // below the test folder
  const char* opens;  // the folder it must reach, below the test folder; nullptr when refused
  int error;          // errno when refused
};

TEST_F(OpenTrustedTest, FollowsOnlyLinksThatNoOtherUserCouldHavePlaced) {
  const TrustCase cases[] = {
      {"real", "real", 0},
      {"/real//./", "real", 0},
      {"sys/run", "real", 0},           // root's link in root's 0755 folder
      {"sys/rel", "real", 0},           // relative to the link's own folder
      {"sys/rel/../sys", "sys", 0},     // ".." goes back from where the link led
      {"theirs", "theirs", 0},          // another user's folder is fine, only links count
      {"sticky/mine", "real", 0},       // others cannot replace root's names in /tmp-like folders
      {"theirs/link", nullptr, ELOOP},  // its owner could swap the folder for a link
      {"theirs/rootdir/link", nullptr, ELOOP},
      {"open/link", nullptr, ELOOP},  // anyone may replace it
      {"group/link", nullptr, ELOOP},
      {"sticky/their", nullptr, ELOOP},  // its owner may change it
      {"loop/a", nullptr, ELOOP},
      {"missing", nullptr, ENOENT},
      {"plain", nullptr, ENOTDIR},
      {"plain/x", nullptr, ENOTDIR},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.path);
    errno = 0;
    const auto opened = FolderHandle::OpenTrusted(dir.path() + "/" + test.path);
    if (test.opens == nullptr) {
      EXPECT_FALSE(opened.has_value());
      EXPECT_EQ(errno, test.error) << std::strerror(errno);
      continue;
    }
    ASSERT_TRUE(opened.has_value()) << std::strerror(errno);
    const auto expected = FolderHandle::Open(dir / test.opens);
    ASSERT_TRUE(expected.has_value());
    EXPECT_TRUE(opened->SameFolder(*expected));
    EXPECT_FALSE(opened->SameFolder(*FolderHandle::Open(dir.path())));
  }
}

// Settings, data and language files are read the same way: a file linked in where another user
// could have laid the link is never what a program run as root reads.
TEST_F(OpenTrustedTest, FilesAreReachedByTheSameRule) {
  Link("/real/marker", "sys/file");
  Link("/real/marker", "sticky/minefile");
  Link("/real/marker", "theirs/file", kOtherUser);
  Link("/real/marker", "sticky/theirfile", kOtherUser);
  Link("/real/marker", "open/file");
  const TrustCase cases[] = {
      {"real/marker", "real/marker", 0},
      {"sys/file", "real/marker", 0},
      {"sys/run/marker", "real/marker", 0},
      {"sticky/minefile", "real/marker", 0},
      {"theirs/file", nullptr, ELOOP},
      {"sticky/theirfile", nullptr, ELOOP},
      {"open/file", nullptr, ELOOP},
      {"open/link/marker", nullptr, ELOOP},  // a link on the way
      {"missing", nullptr, ENOENT},
  };
  struct stat marker {};
  ASSERT_EQ(::stat((dir / "real/marker").c_str(), &marker), 0);
  for (const auto& test : cases) {
    SCOPED_TRACE(test.path);
    const std::string path = dir.path() + "/" + test.path;
    errno = 0;
    const UniqueFd file = OpenTrustedFile(path, O_RDONLY);
    std::string content;
    if (test.opens == nullptr) {
      EXPECT_LT(file.get(), 0);
      EXPECT_EQ(errno, test.error) << std::strerror(errno);
      EXPECT_FALSE(ReadWholeFile(path, content));
      if (test.error == ELOOP) {
        EXPECT_THROW(ReadFileIfExists(path), std::system_error);
      }
      continue;
    }
    ASSERT_GE(file.get(), 0) << std::strerror(errno);
    struct stat opened {};
    ASSERT_EQ(::fstat(file.get(), &opened), 0);
    EXPECT_EQ(opened.st_ino, marker.st_ino);
    EXPECT_TRUE(ReadWholeFile(path, content));
    EXPECT_EQ(ReadFileIfExists(path), "x");
  }
}

TEST_F(OpenTrustedTest, TheFolderReachedCanBeListed) {
  const auto folder = FolderHandle::OpenTrusted(dir / "sys/run");
  ASSERT_TRUE(folder.has_value());
  FolderListing listing(*folder);
  bool found = false;
  while (auto entry = listing.Next()) found = found || entry->name == "marker";
  EXPECT_TRUE(found);
}

TEST(FolderHandle, OpenTrustedReachesTheRootAndTheSystemsOwnLinks) {
  const auto root = FolderHandle::OpenTrusted("/");
  ASSERT_TRUE(root.has_value());
  EXPECT_TRUE(root->SameFolder(*FolderHandle::Open("/")));
  const auto here = FolderHandle::OpenTrusted(".");
  ASSERT_TRUE(here.has_value());
  EXPECT_TRUE(here->SameFolder(*FolderHandle::Open(".")));

  struct stat var_run {};
  if (::lstat("/var/run", &var_run) != 0 || !S_ISLNK(var_run.st_mode)) {
    GTEST_SKIP() << "/var/run is no link on this machine";
  }
  const auto run = FolderHandle::OpenTrusted("/var/run");
  ASSERT_TRUE(run.has_value()) << std::strerror(errno);
  EXPECT_TRUE(run->SameFolder(*FolderHandle::Open("/var/run")));
}

}  // namespace
}  // namespace bramble
