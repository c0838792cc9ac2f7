#include "platform/service/runtime_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/fs/folder_handle.h"

namespace bramble {
namespace {

bool IsPrivateFolder(const std::string& path) {
  return FolderHandle::OpenPrivate(path).has_value();
}

// A folder made here lets nobody else write it; one that was there already is judged when used.
std::string Made(const std::string& path, mode_t mode) {
  ::mkdir(path.c_str(), mode);
  return path;
}

}  // namespace

std::string RuntimeFolder() {
  if (const char* chosen = std::getenv("BRAMBLE_RUNTIME_DIR"); chosen != nullptr && *chosen)
    return chosen;
  const uid_t user = ::geteuid();
  if (user == 0) return Made(kRootRuntimeFolder, 0755);
  // The session's own folder where there is one; never a folder others share, such as /run/lock.
  const char* session = std::getenv("XDG_RUNTIME_DIR");
  if (session != nullptr && session[0] == '/' && IsPrivateFolder(session)) return session;
  return Made("/tmp/bramble-sweeper-" + std::to_string(user), 0700);
}

}  // namespace bramble
