// /proc/self/mountinfo as the trash and the drive lookup read it.

#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "platform/fs/disk_space.h"
#include "platform/trash/trash_info.h"

// Parses any text, then asks it for the mount point of three paths; whatever the text holds, each
// answer must be nonempty and start with a slash, or the run stops.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = bramble::fuzz::AsText(data, size);
  (void)bramble::ParseMountInfo(text);
  for (const std::string_view path : {"/", "/home/user/a b/file", "/srv/logs/"}) {
    const std::string mount = bramble::MountPointIn(text, path);
    if (mount.empty() || mount.front() != '/')
      bramble::fuzz::Broken("a mount point that is no path");
  }
  return 0;
}
