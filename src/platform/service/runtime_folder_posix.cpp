#include "platform/service/runtime_folder.h"

#include <sys/stat.h>

#include <cstdlib>

namespace bramble {
namespace {

bool IsFolder(const char* path) {
  struct stat entry {};
  return ::stat(path, &entry) == 0 && S_ISDIR(entry.st_mode);
}

}  // namespace

std::string RuntimeFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && runtime[0] == '/' && IsFolder(runtime)) return runtime;
  if (IsFolder("/run/lock")) return "/run/lock";
  return "/tmp";
}

}  // namespace bramble
