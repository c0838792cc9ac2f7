#pragma once
// Where the pid files of services and the files of named locks live: a folder that is emptied at
// boot, so that nothing left by a crash outlives the machine's next start.

#include <string>

namespace bramble {

// $XDG_RUNTIME_DIR when it is set to an absolute path of a folder, else /run/lock, else /tmp;
// without a trailing "/".
std::string RuntimeFolder();

}  // namespace bramble
