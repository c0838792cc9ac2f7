#include "platform/folder_create.h"

#include <sys/stat.h>

namespace bramble {

bool CreateFolder(const std::string& path) {
  return ::mkdir(path.c_str(), 0777) == 0;
}

}  // namespace bramble
