#pragma once
// Where the pid files of services, the files of named locks and the standalone service's log
// live: a folder that only the program's user can write, so that no other user can plant, hold
// or redirect any of them, and that is emptied at boot, so that nothing left by a crash outlives
// the machine's next start.

#include <string>

namespace bramble {

// Root's runtime folder, the one the systemd unit's RuntimeDirectory= makes. Every program run as
// root uses it, whatever the session says, so that their locks meet machine-wide.
inline constexpr char kRootRuntimeFolder[] = "/run/bramble-sweeper";

// Without a trailing "/":
// - $BRAMBLE_RUNTIME_DIR when set (another installation's own folder, or a test's);
// - for root, kRootRuntimeFolder;
// - for another user, $XDG_RUNTIME_DIR when it is a folder of theirs that nobody else can write,
//   else /tmp/bramble-sweeper-<uid>.
// The last two are made when missing (0755, and 0700). Whether the folder is fit for use is
// checked where a file in it is opened (private_file.h): one that another user owns or can
// write, or that lies behind a link another user could change, is refused, never used.
std::string RuntimeFolder();

}  // namespace bramble
