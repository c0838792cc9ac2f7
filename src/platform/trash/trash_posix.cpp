/*
 * Sends a regular file or link to a freedesktop.org trash. MoveToTrash reads the entry's kind and
 * mount, then takes the home trash when its nearest existing folder shares that mount; otherwise
 * it takes a per-user trash at the top of the entry's mount. It then opens info/ and files/, and
 * PlaceInTrash writes an info file under the first free candidate name before renaming the entry
 * into files/. Mounts are compared by mount ID where statx gives one, else by device.
 */
#include "platform/trash/trash.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/fs/atomic_file.h"
#include "platform/fs/entry_ops.h"
#include "platform/fs/file_utils.h"
#include "platform/fs/temp_entry.h"
#include "platform/fs/write_all.h"
#include "platform/time/clock.h"
#include "platform/trash/trash_info.h"

namespace bramble {
namespace {

// Candidate names tried before giving up with EEXIST.
constexpr int kMostCandidates = 10000;

// Where an entry lives: its mount, or only its device where the system names no mount.
struct MountOf {
  bool by_id = false;
  std::uint64_t id = 0;
  dev_t device = 0;

  // Mount IDs decide only when both sides have one; otherwise the device number decides, so two
  // mounts of one device count as the same.
  bool Same(const MountOf& other) const {
    if (by_id && other.by_id) return id == other.id;
    return device == other.device;
  }
};

bool ReadMount(int dirfd, const char* name, int flags, MountOf& mount) {
  struct statx entry {};
  // AT_NO_AUTOMOUNT keeps the stat from mounting an automount point; the mount ID is used only
  // when the kernel sets it in stx_mask.
  if (::statx(dirfd, name, flags | AT_NO_AUTOMOUNT, STATX_MNT_ID | STATX_INO, &entry) != 0)
    return false;
  mount.by_id = (entry.stx_mask & STATX_MNT_ID) != 0;
  mount.id = entry.stx_mnt_id;
  mount.device = makedev(entry.stx_dev_major, entry.stx_dev_minor);
  return true;
}

std::string Parent(const std::string& path) {
  const auto slash = path.find_last_of('/');
  // A path without a slash, or one directly below the root such as /home, has / as its parent.
  if (slash == std::string::npos || slash == 0) return "/";
  return path.substr(0, slash);
}

std::string Join(const std::string& folder, const std::string& name) {
  return folder.empty() || folder.back() != '/' ? folder + "/" + name : folder + name;
}

// The mount of a path that may not exist yet: that of its nearest existing folder.
bool ReadMountOfNearest(std::string path, MountOf& mount) {
  for (;;) {
    if (ReadMount(AT_FDCWD, path.c_str(), 0, mount)) return true;
    // Only a missing level moves up; any other error, or a failure at / itself, gives up with
    // errno set.
    if (errno != ENOENT || path == "/") return false;
    path = Parent(path);
  }
}

std::string AbsoluteVariable(const char* name) {
  const char* value = std::getenv(name);
  return value && value[0] == '/' ? value : "";
}

std::string UserHomeFolder() {
  std::string home = AbsoluteVariable("HOME");
  if (!home.empty()) return home;
  // Used when HOME is unset or relative; the user database entry of the effective user is asked,
  // and a relative or missing home there gives an empty result.
  std::vector<char> buffer(16384);
  struct passwd entry {};
  struct passwd* found = nullptr;
  if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
      found->pw_dir && found->pw_dir[0] == '/')
    return found->pw_dir;
  return "";
}

// Creates the missing levels of the home trash (0700, as the data folder should be) and opens it.
std::optional<FolderHandle> OpenHomeTrash(const std::string& path, int& error) {
  std::vector<std::string> missing;
  // Collected deepest first, then created from the top down, so each mkdir finds its parent;
  // EEXIST is accepted in case the level appeared meanwhile.
  for (std::string level = path; level != "/" && !FolderExists(level); level = Parent(level))
    missing.push_back(level);
  for (auto level = missing.rbegin(); level != missing.rend(); ++level) {
    if (::mkdir(level->c_str(), 0700) != 0 && errno != EEXIST) {
      error = errno;
      return std::nullopt;
    }
  }
  auto trash = FolderHandle::Open(path);
  if (!trash) error = errno;
  return trash;
}

// A folder of the trash: a real folder, never a link; made 0700 when missing. With `owned` it
// must belong to this user, so that no one else can read what is trashed there.
std::optional<FolderHandle> OpenOrMakeFolder(const FolderHandle& parent, const std::string& name,
                                             bool owned, int& error) {
  if (::mkdirat(parent.fd(), name.c_str(), 0700) != 0 && errno != EEXIST) {
    error = errno;
    return std::nullopt;
  }
  auto folder = parent.OpenChild(name);
  if (!folder) {
    error = errno == ELOOP ? ENOTDIR : errno;
    return std::nullopt;
  }
  struct stat entry {};
  // Ownership by the effective user is checked only when asked; MoveToTrash asks it for the top
  // trash folders, not for info/ and files/.
  if (owned && (::fstat(folder->fd(), &entry) != 0 || entry.st_uid != ::geteuid())) {
    error = EPERM;
    return std::nullopt;
  }
  return folder;
}

std::string MountPointOf(const MountOf& mount, const std::string& path) {
  std::string text;
  if (!ReadWholeFile("/proc/self/mountinfo", text)) return "";
  std::string best;
  for (const auto& entry : ParseMountInfo(text)) {
    if (mount.by_id) {
      // With a mount ID, the entry of that ID is the answer; no match gives an empty path.
      if (entry.id == mount.id) return entry.mount_point;
      continue;
    }
    const auto& top = entry.mount_point;
    // Otherwise the longest mount point that is the path or a leading whole component of it wins:
    // for /data/x, /data beats /, while /database never matches; of equal lengths the later line
    // wins.
    const bool holds = top == "/" || path == top ||
                       (path.compare(0, top.size(), top) == 0 && path[top.size()] == '/');
    if (holds && top.size() >= best.size()) best = top;
  }
  return best;
}

bool IsStickyFolder(const FolderHandle& folder) {
  struct stat entry {};
  return ::fstat(folder.fd(), &entry) == 0 && S_ISDIR(entry.st_mode) && (entry.st_mode & S_ISVTX);
}

// $topdir/.Trash/$uid under a real sticky .Trash, else $topdir/.Trash-$uid.
std::optional<FolderHandle> OpenTopTrash(const MountOf& mount, const std::string& path,
                                         std::string& trash_path, int& error) {
  const std::string top_path = MountPointOf(mount, path);
  auto top = top_path.empty() ? std::nullopt : FolderHandle::Open(top_path);
  MountOf top_mount;
  if (!top || !ReadMount(top->fd(), "", AT_EMPTY_PATH, top_mount) || !top_mount.Same(mount)) {
    error = EXDEV;  // the mount point is not where the entry's file system is
    return std::nullopt;
  }
  const std::string uid = std::to_string(::geteuid());
  // A shared .Trash that is missing or not sticky, or whose uid folder cannot be used, falls back
  // to .Trash-uid; the shared attempt's error is dropped.
  if (auto shared = top->OpenChild(".Trash"); shared && IsStickyFolder(*shared)) {
    int ignored = 0;
    if (auto mine = OpenOrMakeFolder(*shared, uid, true, ignored)) {
      trash_path = Join(top_path, ".Trash/" + uid);
      return mine;
    }
  }
  trash_path = Join(top_path, ".Trash-" + uid);
  return OpenOrMakeFolder(*top, ".Trash-" + uid, true, error);
}

FileResult WriteInfoFile(const FolderHandle& info, const std::string& info_name,
                         std::string_view text) {
  const int fd = ::openat(info.fd(), info_name.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return FileResult::FromError(errno);
  // errno is read right after a failed write or fsync, before close can change it; a close error
  // counts only when nothing failed earlier.
  int error = WriteAll(fd, text) && ::fsync(fd) == 0 ? 0 : errno;
  if (!CloseChecked(fd) && error == 0) error = errno;
  if (error == 0) return FileResult::Success();
  ::unlinkat(info.fd(), info_name.c_str(), 0);
  return FileResult::FromError(error);
}

FileResult PlaceInTrash(const FolderHandle& folder, const std::string& name,
                        const std::string& original, const FolderHandle& info,
                        const FolderHandle& files, std::string& trash_name) {
  // The text, with its deletion date, is made once and reused for every candidate name.
  const std::string text = TrashInfoText(original, ToLocal(GetClock().Now()));
  for (int n = 1; n <= kMostCandidates; ++n) {
    trash_name = TrashEntryName(name, n);
    const std::string info_name = trash_name + ".trashinfo";
    const FileResult written = WriteInfoFile(info, info_name, text);
    // A taken info name moves on to the next candidate: NAME, NAME.2, NAME.3 and so on.
    if (written.error == EEXIST) continue;
    if (!written.ok()) return written;
    const FileResult moved = RenameEntry(folder, name, files, trash_name, false);
    if (moved.ok()) {
      SyncFolder(files);
      SyncFolder(info);
      return moved;
    }
    ::unlinkat(info.fd(), info_name.c_str(), 0);
    if (moved.error != EEXIST) return moved;
  }
  return FileResult::FromError(EEXIST);
}

}  // namespace

std::string HomeTrashFolder() {
  std::string data = AbsoluteVariable("XDG_DATA_HOME");
  if (data.empty()) {
    const std::string home = UserHomeFolder();
    if (home.empty()) return "";
    data = Join(home, ".local/share");
  }
  return Join(data, "Trash");
}

FileResult MoveToTrash(const FolderHandle& folder, const std::string& name, TrashedEntry* trashed) {
  EntryInfo entry;
  if (auto read = ReadEntryInfo(folder, name, entry); !read.ok()) return read;
  // Folders give EISDIR and other special entries EINVAL; neither is touched.
  if (entry.kind == EntryKind::kFolder) return FileResult::FromError(EISDIR);
  if (entry.kind == EntryKind::kOther)
    return FileResult::Failure(EINVAL, "Not a regular file or a symbolic link");
  const std::string folder_path = FolderPath(folder);
  MountOf mount;
  // The entry is statted without following a link, so a link is trashed by its own mount, not by
  // its target's.
  if (folder_path.empty() || !ReadMount(folder.fd(), name.c_str(), AT_SYMLINK_NOFOLLOW, mount))
    return FileResult::Failure(ENOENT, "The file's folder cannot be found");

  const std::string home_trash = HomeTrashFolder();
  MountOf home_mount;
  std::string trash_path;
  std::optional<FolderHandle> trash;
  int error = ENOENT;
  // The home trash is used when its nearest existing folder shares the entry's mount; an unknown
  // home or a failed stat sends the entry to its mount's top trash.
  if (!home_trash.empty() && ReadMountOfNearest(home_trash, home_mount) && home_mount.Same(mount)) {
    trash_path = home_trash;
    trash = OpenHomeTrash(home_trash, error);
  } else {
    trash = OpenTopTrash(mount, folder_path, trash_path, error);
  }
  if (!trash) return FileResult::FromError(error);
  const auto info = OpenOrMakeFolder(*trash, "info", false, error);
  // files/ is opened only after info/ succeeded; either failure returns the error that step left.
  const auto files = info ? OpenOrMakeFolder(*trash, "files", false, error) : std::nullopt;
  if (!files) return FileResult::FromError(error);

  std::string trash_name;
  const FileResult placed =
      PlaceInTrash(folder, name, Join(folder_path, name), *info, *files, trash_name);
  if (placed.ok() && trashed) *trashed = {trash_path, trash_name};
  return placed;
}

}  // namespace bramble
