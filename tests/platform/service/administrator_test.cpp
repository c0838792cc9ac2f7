/*
 * Checks IsAdministrator. Root counts as one. A forked child that has become nobody counts only
 * when the sudo or wheel group is its primary group or one of its supplementary groups.
 */
#include "platform/service/administrator.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

namespace bramble {
namespace {

constexpr uid_t kNobody = 65534;
constexpr gid_t kNoGroup = 65534;

// IsAdministrator as seen by a child process that has become `nobody` with the given groups.
bool AdministratorAs(gid_t primary, const std::vector<gid_t>& supplementary) {
  const pid_t child = ::fork();
  if (child == 0) {
    // Groups are set before the uid because nobody can no longer change them. Exit code 2 marks a
    // failed switch, apart from 0 and 1, which carry the answer.
    if (::setgroups(supplementary.size(), supplementary.data()) != 0 || ::setgid(primary) != 0 ||
        ::setuid(kNobody) != 0)
      ::_exit(2);
    ::_exit(IsAdministrator() ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // A child that died by a signal, or that could not switch, is reported as an error rather than
  // as a false answer.
  if (!WIFEXITED(status) || WEXITSTATUS(status) == 2)
    throw std::runtime_error("cannot become nobody");
  return WEXITSTATUS(status) == 0;
}

TEST(IsAdministrator, RootOrAMemberOfAnAdministratorsGroup) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to take on other users and groups";
  EXPECT_TRUE(IsAdministrator());
  const group* sudo = ::getgrnam("sudo");
  if (sudo == nullptr) sudo = ::getgrnam("wheel");
  if (sudo == nullptr) GTEST_SKIP() << "the machine has no sudo or wheel group";
  const gid_t admins = sudo->gr_gid;

  EXPECT_FALSE(AdministratorAs(kNoGroup, {}));
  EXPECT_FALSE(AdministratorAs(kNoGroup, {kNoGroup}));
  EXPECT_TRUE(AdministratorAs(kNoGroup, {admins}));
  EXPECT_TRUE(AdministratorAs(admins, {}));
}

}  // namespace
}  // namespace bramble
