// The error catcher's files in a folder other users can change: a link there must never make a
// program run as root show, pack or rewrite a file the link points at.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "core/errors/error_log.h"
#include "core/errors/error_log_archive.h"
#include "platform/fs/atomic_file.h"
#include "support/file_checks.h"
#include "support/scratch_mount.h"
#include "support/temp_dir.h"

namespace bramble {
namespace {

constexpr uid_t kNobody = 65534;

std::string SecretLine() {
  TErrorLogEntry entry;
  entry.ClassName = "std::runtime_error";
  entry.Moment = {2020, 6, 1, 12, 0, 0, 0, 1};
  entry.Message = "root's own";
  return ComposeErrorLogLine(entry) + "\n";
}

// A link made by the unprivileged user (owned by them), pointing at `target`.
void UsersLink(const std::string& target, const std::string& at) {
  ASSERT_EQ(::symlink(target.c_str(), at.c_str()), 0);
  ASSERT_EQ(::lchown(at.c_str(), kNobody, kNobody), 0);
}

TEST(ErrorFiles, ALinkAnotherUserLaidIsNeverFollowed) {
  if (!testing::CanRunAsNobody()) GTEST_SKIP() << "giving links to another user needs root";
  testing::TempDir dir;
  const std::string secret = dir.WriteFile("root-only/except.log", SecretLine());
  ::chmod((dir / "root-only").c_str(), 0700);
  ::chmod(secret.c_str(), 0600);
  ::mkdir((dir / "shared").c_str(), 01777);
  ::chmod((dir / "shared").c_str(), 01777);
  UsersLink(secret, dir / "shared/except.log");
  UsersLink(secret, dir / "shared/brambleui_error_.jpg");
  ::mkdir((dir / "users").c_str(), 0755);
  ASSERT_EQ(::chown((dir / "users").c_str(), kNobody, kNobody), 0);
  UsersLink(dir / "root-only", dir / "users/errors");

  const struct {
    const char* what;
    std::string log;
    std::string screenshot;
  } cases[] = {
      {"a link in the log's place", dir / "shared/except.log", dir / "shared/brambleui_error_.jpg"},
      {"a link on the way to the log", dir / "users/errors/except.log",
       dir / "users/errors/brambleui_error_.jpg"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(ReadErrorLog(c.log, *ParseStartDateText("01.01.2000 00:00:00")).Rows.empty());
    std::string archive;
    EXPECT_FALSE(PackErrorLog(c.log, archive));
    EXPECT_FALSE(MarkErrorLogSent(c.log));
    AppendErrorLogLine(c.log, "-\tplanted");
    EXPECT_LT(CreateFileInTrustedFolder(c.screenshot, 0644), 0);
    EXPECT_EQ(dir.ReadFile("root-only/except.log"), SecretLine());
    EXPECT_EQ(testing::ListNames(dir / "root-only"), std::vector<std::string>{"except.log"});
  }
  // The links are still only links.
  EXPECT_TRUE(S_ISLNK(testing::LStat(dir / "shared/except.log").st_mode));
}

}  // namespace
}  // namespace bramble
