/*
 * Finds the mount that holds a path by scanning the text of /proc/self/mountinfo, and measures
 * space with statvfs. Paths are first made absolute and free of links with realpath. Each line's
 * unescaped fifth field is then matched against the path, and the longest match wins. MountPointOf
 * walks up to the nearest existing parent when the path does not exist yet.
 */
#include "platform/fs/disk_space.h"

#include <sys/statvfs.h>
#include <cstdlib>
#include <memory>

#include "platform/fs/atomic_file.h"

namespace bramble {
namespace {

// mountinfo writes blank, TAB, LF and backslash in a path as a backslash and three octal digits.
std::string UnescapeMountPath(std::string_view field) {
  std::string path;
  for (std::size_t i = 0; i < field.size(); ++i) {
    // An escape needs three more characters after the backslash. For example, "\040" gives 0*64 +
    // 4*8 + 0 = 32, a blank. A backslash not followed by a valid digit triple is copied as it
    // stands.
    const bool octal = field[i] == '\\' && i + 3 < field.size();
    if (octal && field[i + 1] >= '0' && field[i + 1] <= '3' && field[i + 2] >= '0' &&
        field[i + 2] <= '7' && field[i + 3] >= '0' && field[i + 3] <= '7') {
      path += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                                (field[i + 3] - '0'));
      i += 3;
    } else {
      path += field[i];
    }
  }
  return path;
}

// The fifth blank-separated field of a mountinfo line.
std::string_view MountPointField(std::string_view line) {
  for (int skip = 0; skip < 4; ++skip) {
    const std::size_t blank = line.find(' ');
    // A line with fewer than four blanks yields an empty field, which MountPointIn skips.
    if (blank == std::string_view::npos) return {};
    line.remove_prefix(blank + 1);
  }
  return line.substr(0, line.find(' '));
}

bool Contains(std::string_view mount_point, std::string_view path) {
  if (mount_point == "/") return true;
  // The boundary check keeps "/mnt/a" from counting as containing "/mnt/ab".
  return path.starts_with(mount_point) &&
         (path.size() == mount_point.size() || path[mount_point.size()] == '/');
}

std::string ResolvedPath(const std::string& path) {
  std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr),
                                                       &std::free);
  return resolved ? std::string(resolved.get()) : std::string();
}

}  // namespace

std::string MountPointIn(std::string_view mountinfo, std::string_view path) {
  std::string best = "/";
  while (!mountinfo.empty()) {
    const std::size_t end = mountinfo.find('\n');
    const std::string_view line = mountinfo.substr(0, end);
    // A last line without a newline is consumed whole, which ends the loop.
    mountinfo.remove_prefix(end == std::string_view::npos ? mountinfo.size() : end + 1);
    const std::string mount_point = UnescapeMountPath(MountPointField(line));
    // ">=": of two mounts on one point the later line is the one on top.
    if (!mount_point.empty() && mount_point.size() >= best.size() && Contains(mount_point, path)) {
      best = mount_point;
    }
  }
  return best;
}

std::string ReadMountInfo() {
  std::string mountinfo;
  if (!ReadWholeFile("/proc/self/mountinfo", mountinfo)) mountinfo.clear();
  return mountinfo;
}

std::string MountPointOf(std::string_view mountinfo, const std::string& path) {
  if (path.empty() || path.front() != '/') return {};
  std::string existing = path;
  std::string resolved = ResolvedPath(existing);
  while (resolved.empty()) {
    while (existing.size() > 1 && existing.back() == '/') existing.pop_back();
    const std::size_t slash = existing.rfind('/');
    existing.resize(slash == 0 ? 1 : slash);
    resolved = ResolvedPath(existing);
    if (existing == "/" && resolved.empty()) return "/";
  }
  return MountPointIn(mountinfo, resolved);
}

std::optional<std::int64_t> GetFreeDiskSpace(const std::string& path) {
  struct statvfs space {};
  if (::statvfs(path.c_str(), &space) != 0) return std::nullopt;
  // f_bavail counts the blocks left to unprivileged users; multiplying by the fragment size gives
  // bytes.
  return static_cast<std::int64_t>(space.f_bavail) * static_cast<std::int64_t>(space.f_frsize);
}

std::optional<DiskSpace> GetDiskSpace(const std::string& path) {
  const std::string resolved = ResolvedPath(path);
  if (resolved.empty()) return std::nullopt;
  struct statvfs space {};
  if (::statvfs(resolved.c_str(), &space) != 0) return std::nullopt;
  DiskSpace disk;
  // Mountinfo is read again on each call. An unreadable file leaves the text empty, which makes
  // the mount point "/".
  disk.mount_point = MountPointIn(ReadMountInfo(), resolved);
  disk.total =
      static_cast<std::int64_t>(space.f_blocks) * static_cast<std::int64_t>(space.f_frsize);
  disk.free = static_cast<std::int64_t>(space.f_bavail) * static_cast<std::int64_t>(space.f_frsize);
  return disk;
}

}  // namespace bramble
