/*
 * Decides whether this process may administer the machine, first by its effective user id and then
 * by group membership. For the group test it gathers the effective and real group, the
 * supplementary groups and the groups the user database lists for the user. It then checks whether
 * any of sudo, wheel or admin resolves to a gid in that list. Duplicates in the gathered list do
 * no harm, since the list is only searched.
 */
#include "platform/service/administrator.h"

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace bramble {
namespace {

constexpr const char* kAdministratorGroups[] = {"sudo", "wheel", "admin"};

std::optional<gid_t> GroupId(const char* name) {
  // A group entry larger than 16384 bytes makes getgrnam_r fail, and that group is then treated as
  // absent.
  std::vector<char> buffer(16384);
  group entry{};
  group* found = nullptr;
  // A name unknown on this system gives no id, so that group does not count.
  if (::getgrnam_r(name, &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr)
    return std::nullopt;
  return found->gr_gid;
}

// The groups of the running process, and those the user database gives its user (a user added to
// sudo after logging in is a member, though the session does not carry the group yet).
std::vector<gid_t> OurGroups() {
  std::vector<gid_t> groups = {::getegid(), ::getgid()};
  // getgroups(0, nullptr) returns only the count; the second call may return fewer groups, so only
  // got entries are used.
  const int count = ::getgroups(0, nullptr);
  if (count > 0) {
    std::vector<gid_t> process(static_cast<std::size_t>(count));
    const int got = ::getgroups(count, process.data());
    if (got > 0) groups.insert(groups.end(), process.begin(), process.begin() + got);
  }
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* user = nullptr;
  if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &user) == 0 && user) {
    int listed = 64;
    std::vector<gid_t> database(static_cast<std::size_t>(listed));
    // When 64 slots are too few, getgrouplist fails and sets listed to the number needed: with 70
    // groups the vector grows to 70 and the second call fills it. A second failure adds nothing.
    if (::getgrouplist(user->pw_name, user->pw_gid, database.data(), &listed) < 0) {
      database.resize(static_cast<std::size_t>(listed));
      if (::getgrouplist(user->pw_name, user->pw_gid, database.data(), &listed) < 0) listed = 0;
    }
    groups.insert(groups.end(), database.begin(), database.begin() + listed);
  }
  return groups;
}

}  // namespace

bool IsAdministrator() {
  // Root counts as an administrator without any group lookup.
  if (::geteuid() == 0) return true;
  const std::vector<gid_t> groups = OurGroups();
  return std::any_of(std::begin(kAdministratorGroups), std::end(kAdministratorGroups),
                     [&groups](const char* name) {
                       const std::optional<gid_t> id = GroupId(name);
                       return id && std::find(groups.begin(), groups.end(), *id) != groups.end();
                     });
}

}  // namespace bramble
