/*
 * Both names come from the system: gethostname for the machine, and the password database entry of
 * the effective user for the user.
 */
#include "platform/process/host_identity.h"

#include <limits.h>
#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace bramble {

std::optional<std::string> ComputerName() {
  char name[HOST_NAME_MAX + 1] = {};
  // The buffer is zeroed and one byte is held back from gethostname, so a truncated name still
  // ends in a null.
  if (::gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') return std::nullopt;
  return std::string(name);
}

std::optional<std::string> UserName() {
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf gives -1 when the system sets no limit; 16384 bytes are used then.
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found ||
      !found->pw_name || found->pw_name[0] == '\0') {
    return std::nullopt;
  }
  return std::string(found->pw_name);
}

}  // namespace bramble
