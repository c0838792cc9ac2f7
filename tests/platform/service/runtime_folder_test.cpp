/*
 * Checks where the runtime folder for locks, pid files and the service log lands. It also checks
 * that a folder another user could write is never used. The tests need root and act as the nobody
 * user through support helpers that take a void* context and return an int the test compares.
 * Environment variables are set or unset for a scope and put back afterwards.
 */
#include "platform/service/runtime_folder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <vector>

#include "platform/service/named_lock.h"
#include "platform/service/service_running_mark.h"
#include "platform/service/standalone_service_control.h"
#include "service_fixture.h"
#include "support/file_checks.h"
#include "support/scratch_mount.h"

namespace bramble {
namespace {

using testing::ScopedVariable;

constexpr char kName[] = "ServiceBrambleSweeperVer1";
constexpr char kDesktopLock[] = "Bramble SweeperOneInstance32.Default";
constexpr uid_t kNobody = 65534;

// The variable unset for the life of the object, put back afterwards.
class ScopedUnset {
 public:
  // variable_ is built first, so it records the old value to restore. unsetenv then removes the
  // variable for the scope instead of leaving it set to an empty string.
  explicit ScopedUnset(const char* name) : variable_(name, "") { ::unsetenv(name); }

 private:
  ScopedVariable variable_;
};

// An existing folder is reused. chmod and chown still force the exact mode and the owner, which is
// root by default.
std::string Folder(const std::string& path, mode_t mode, uid_t owner = 0) {
  ::mkdir(path.c_str(), mode);
  ::chmod(path.c_str(), mode);  // past the umask
  if (::chown(path.c_str(), owner, owner) != 0) ADD_FAILURE() << "chown " << path;
  return path;
}

// Everything a user might plant where root keeps its pid file, locks and service log.
struct Plants {
  std::vector<std::string> files;
  std::string fifo;
  std::string link;
};

// Runs as nobody. It tries to create each file exclusively, plus a fifo and a symlink, and undoes
// each one that succeeds. In a folder only root can write, the count of successes must be 0.
int PlantInRuntimeFolder(void* context) {
  const auto& plants = *static_cast<const Plants*>(context);
  int planted = 0;
  for (const std::string& file : plants.files) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (fd >= 0) {
      ::close(fd);
      ::unlink(file.c_str());
      ++planted;
    }
  }
  if (::mkfifo(plants.fifo.c_str(), 0666) == 0 && ::unlink(plants.fifo.c_str()) == 0) ++planted;
  if (::symlink("/etc/shadow", plants.link.c_str()) == 0 && ::unlink(plants.link.c_str()) == 0)
    ++planted;
  return planted;
}

TEST(RuntimeFolder, RootsIsOneNoOtherUserCanWriteWhateverTheSessionSays) {
  if (!testing::CanRunAsNobody()) GTEST_SKIP() << "acting as another user needs root";
  testing::TempDir dir;
  ScopedUnset chosen("BRAMBLE_RUNTIME_DIR");
  // Root's own session folder would keep root's locks away from the service's.
  ScopedVariable session("XDG_RUNTIME_DIR", Folder(dir / "session", 0700));

  // With BRAMBLE_RUNTIME_DIR unset, root ignores even a private session folder and uses
  // kRootRuntimeFolder, which must belong to root and have no group or other write bit.
  const std::string folder = RuntimeFolder();
  EXPECT_EQ(folder, kRootRuntimeFolder);
  const struct stat made = testing::LStat(folder);
  EXPECT_TRUE(S_ISDIR(made.st_mode));
  EXPECT_EQ(made.st_uid, 0u);
  EXPECT_EQ(made.st_mode & (S_IWGRP | S_IWOTH), 0u);
  Plants plants{{ServicePidPath(kName), ServiceLogPath(kName), NamedLock::PathOf(kDesktopLock)},
                folder + "/fifo",
                folder + "/link"};
  EXPECT_EQ(testing::RunAsNobody(PlantInRuntimeFolder, &plants), 0);
}

// A folder another user could change is one they could plant a pid file or a held lock in.
TEST(RuntimeFolder, OneAnotherUserCouldChangeIsNeverUsed) {
  if (!testing::CanRunAsNobody()) GTEST_SKIP() << "giving folders to another user needs root";
  testing::TempDir dir;
  ::chmod(dir.path().c_str(), 0755);
  const std::string good = Folder(dir / "good", 0700);
  const std::string users = Folder(dir / "users", 0755, kNobody);
  // The link is owned by nobody, so the path is one nobody could repoint even though it now leads
  // to root's good folder.
  ASSERT_EQ(::symlink(good.c_str(), (users + "/run").c_str()), 0);
  ASSERT_EQ(::lchown((users + "/run").c_str(), kNobody, kNobody), 0);
  const struct {
    const char* what;
    std::string folder;
    bool used;
  } cases[] = {
      {"shared and sticky", Folder(dir / "sticky", 01777), false},
      {"writable by the group", Folder(dir / "group", 0770), false},
      {"another user's", Folder(dir / "other", 0700, kNobody), false},
      {"behind another user's link", users + "/run", false},
      {"root's alone", good, true},
  };
  // In each folder, a lock and a service mark are either both taken or both refused. A refused
  // folder must be left with no entries.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedVariable chosen("BRAMBLE_RUNTIME_DIR", c.folder);
    ScopedVariable session("XDG_RUNTIME_DIR", c.folder);
    {
      std::string error;
      EXPECT_EQ(NamedLock::TryAcquire(kDesktopLock).has_value(), c.used);
      EXPECT_EQ(ServiceRunningMark::Announce(kName, &error).has_value(), c.used) << error;
    }
    if (!c.used) {
      EXPECT_EQ(testing::ListNames(c.folder), std::vector<std::string>());
    }
  }
}

struct SessionCase {
  std::optional<std::string> session;
  std::string expected;
};

int RuntimeFolderOfNobody(void* context) {
  const auto& c = *static_cast<const SessionCase*>(context);
  // The variable is changed inside the nobody child only, so the test process's environment stays
  // as it was.
  if (c.session) {
    ::setenv("XDG_RUNTIME_DIR", c.session->c_str(), 1);
  } else {
    ::unsetenv("XDG_RUNTIME_DIR");
  }
  return RuntimeFolder() == c.expected ? 0 : 1;
}

// Another user keeps the session's folder where it is theirs alone, else a folder of their own;
// never a folder users share.
TEST(RuntimeFolder, AnotherUsersIsTheirsAlone) {
  if (!testing::CanRunAsNobody()) GTEST_SKIP() << "acting as another user needs root";
  testing::TempDir dir;
  ::chmod(dir.path().c_str(), 0755);
  ScopedUnset chosen("BRAMBLE_RUNTIME_DIR");
  const std::string own = "/tmp/bramble-sweeper-" + std::to_string(kNobody);
  // A session folder owned by nobody with mode 0700 is kept. An unset variable, a shared sticky
  // folder or a relative path all fall back to /tmp/bramble-sweeper-65534.
  const SessionCase cases[] = {
      {Folder(dir / "session", 0700, kNobody), dir / "session"},
      {std::nullopt, own},
      {Folder(dir / "shared", 01777), own},
      {"relative", own},
  };
  for (const SessionCase& c : cases) {
    EXPECT_EQ(testing::RunAsNobody(RuntimeFolderOfNobody, const_cast<SessionCase*>(&c)), 0)
        << c.session.value_or("(unset)");
  }
  // The fallback folder was made by the child running as nobody, so it belongs to nobody with
  // exactly 0700. It is removed afterwards so that later runs start without it.
  const struct stat made = testing::LStat(own);
  EXPECT_TRUE(S_ISDIR(made.st_mode));
  EXPECT_EQ(made.st_uid, kNobody);
  EXPECT_EQ(made.st_mode & 07777, 0700u);
  ::rmdir(own.c_str());
}

struct Holder {
  std::string pid_file;
  int ready;
};

// Another user's process holding a pid file of their own as a running service would.
int HoldPidFile(void* context) {
  const auto& holder = *static_cast<const Holder*>(context);
  const int fd = ::open(holder.pid_file.c_str(), O_RDWR);
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_len = 2;
  // The lock covers the first two bytes as an open-file-description lock. 'y' goes back through
  // the pipe only when both the open and the lock worked.
  const char held = fd >= 0 && ::fcntl(fd, F_OFD_SETLK, &lock) == 0 ? 'y' : 'n';
  (void)!::write(holder.ready, &held, 1);
  for (;;) ::pause();
}

TEST(RuntimeFolder, APidFileOfAnotherUserNamesNoServiceToStop) {
  if (!testing::CanRunAsNobody()) GTEST_SKIP() << "giving files to another user needs root";
  testing::ServiceFolders folders;
  ::chmod(folders.dir().path().c_str(), 0755);
  const pid_t victim = ::fork();
  ASSERT_GE(victim, 0);
  if (victim == 0) {
    for (;;) ::pause();
  }
  const std::string pid_file = ServicePidPath(kName);
  // The pid file names victim, a live child of this test, but it belongs to nobody and is held by
  // nobody's process.
  folders.dir().WriteFile(std::string("run/") + kName + ".pid", std::to_string(victim) + "\n");
  ASSERT_EQ(::chown(pid_file.c_str(), kNobody, kNobody), 0);
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  Holder holder{pid_file, ready[1]};
  const pid_t holding = testing::StartAsNobody(HoldPidFile, &holder);
  char held = 'n';
  ASSERT_EQ(::read(ready[0], &held, 1), 1);
  EXPECT_EQ(held, 'y');

  // A pid file of another user counts as no mark, so the service reads as stopped. Stop must leave
  // victim alive: waitpid with WNOHANG returns 0 while the child has not exited.
  EXPECT_EQ(ReadServiceMark(kName).state, ServiceMark::State::kNone);
  StandaloneServiceControl control;
  EXPECT_EQ(control.Status(kName), ServiceState::kStopped);
  control.Stop(kName);
  EXPECT_EQ(::waitpid(victim, nullptr, WNOHANG), 0) << "the named process was stopped";

  // Both children pause forever, so they are killed and reaped here.
  for (const pid_t child : {victim, holding}) {
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
  }
  ::close(ready[0]);
  ::close(ready[1]);
}

}  // namespace
}  // namespace bramble
