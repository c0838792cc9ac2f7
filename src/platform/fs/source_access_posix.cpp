#include "platform/fs/source_access.h"

#include <linux/posix_acl.h>
#include <linux/posix_acl_xattr.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

namespace bramble {
namespace {

constexpr char kAccessAcl[] = "system.posix_acl_access";
constexpr std::string_view kUserPrefix = "user.";

// User attributes and the access ACL. Security labels and file capabilities are the system's to
// give (a capability is a privilege like a set-user-ID bit); trusted attributes belong to whoever
// manages the file system.
bool TakenOver(std::string_view name) {
  return name == kAccessAcl || name.substr(0, kUserPrefix.size()) == kUserPrefix;
}

bool NoAttributes(int error) {
  return error == ENOTSUP || error == ENODATA;
}

// The names of the file's extended attributes, each ended by a NUL; false with errno.
bool ListAttributes(int fd, std::string& names) {
  for (;;) {
    const ssize_t size = ::flistxattr(fd, nullptr, 0);
    if (size < 0) return false;
    names.resize(static_cast<std::size_t>(size));
    const ssize_t got = ::flistxattr(fd, names.data(), names.size());
    if (got >= 0) {
      names.resize(static_cast<std::size_t>(got));
      return true;
    }
    if (errno != ERANGE) return false;  // grown meanwhile: ask again
  }
}

bool ReadAttribute(int fd, const char* name, std::string& value) {
  for (;;) {
    const ssize_t size = ::fgetxattr(fd, name, nullptr, 0);
    if (size < 0) return false;
    value.resize(static_cast<std::size_t>(size));
    const ssize_t got = ::fgetxattr(fd, name, value.data(), value.size());
    if (got >= 0) {
      value.resize(static_cast<std::size_t>(got));
      return true;
    }
    if (errno != ERANGE) return false;
  }
}

// Copies the attributes taken over; `lost_acl` gets the source's ACL when the target could not
// hold it.
FileResult CopyAttributes(int source, int made, bool& had_acl, std::string& lost_acl) {
  had_acl = false;
  std::string names;
  if (!ListAttributes(source, names))
    return NoAttributes(errno) ? FileResult::Success() : FileResult::FromError(errno);
  std::string value;
  for (std::size_t at = 0; at < names.size(); at += std::strlen(names.c_str() + at) + 1) {
    const char* name = names.c_str() + at;
    if (!TakenOver(name)) continue;
    if (!ReadAttribute(source, name, value)) {
      if (errno == ENODATA) continue;  // removed meanwhile
      return FileResult::FromError(errno);
    }
    const bool is_acl = std::strcmp(name, kAccessAcl) == 0;
    had_acl = had_acl || is_acl;
    // A target without room for user attributes loses them, as any copy there would.
    if (::fsetxattr(made, name, value.data(), value.size(), 0) != 0 && is_acl) lost_acl = value;
  }
  return FileResult::Success();
}

std::uint32_t Little32(const char* bytes) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[i]);
  return value;
}

std::uint16_t Little16(const char* bytes) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[0]) |
                                    static_cast<unsigned char>(bytes[1]) << 8);
}

}  // namespace

mode_t AclGroupBits(std::string_view acl) {
  constexpr std::size_t kHeader = sizeof(posix_acl_xattr_header);
  constexpr std::size_t kEntry = sizeof(posix_acl_xattr_entry);
  if (acl.size() < kHeader || (acl.size() - kHeader) % kEntry != 0 ||
      Little32(acl.data()) != POSIX_ACL_XATTR_VERSION)
    return 0;
  int group = -1;
  unsigned mask = 07;  // an ACL of the three basic entries has no mask
  for (std::size_t at = kHeader; at < acl.size(); at += kEntry) {
    const unsigned tag = Little16(acl.data() + at);
    const unsigned perm = Little16(acl.data() + at + 2) & 07u;
    if (tag == ACL_GROUP_OBJ) group = static_cast<int>(perm);
    if (tag == ACL_MASK) mask = perm;
  }
  return group < 0 ? 0 : static_cast<mode_t>((static_cast<unsigned>(group) & mask) << 3);
}

FileResult GiveSourceAccess(const EntryReader& source, int made, MadeAs kind, mode_t& mode) {
  const EntryInfo& from = source.Opened();
  // The owner first: a change of owner clears set-ID bits. Only a privileged process may give a
  // file away; a member of the source's group may still keep the group.
  if (::fchown(made, from.owner, from.group) != 0)
    ::fchown(made, static_cast<uid_t>(-1), from.group);
  struct stat now {};
  if (::fstat(made, &now) != 0) return FileResult::FromError(errno);
  mode = from.mode & 07777;
  if (kind == MadeAs::kArchive) mode &= 0666;
  if (now.st_uid != from.owner) mode &= ~static_cast<mode_t>(S_ISUID);
  if (now.st_gid != from.group) mode &= ~static_cast<mode_t>(S_ISGID);

  bool had_acl = false;
  std::string lost_acl;
  if (auto copied = CopyAttributes(source.fd(), made, had_acl, lost_acl); !copied.ok())
    return copied;
  if (!had_acl && ::fremovexattr(made, kAccessAcl) != 0 && !NoAttributes(errno))
    return FileResult::FromError(errno);
  // Without its ACL the group bits would stand for the mask: the rights of the owning group
  // itself take their place.
  if (!lost_acl.empty()) {
    ::fremovexattr(made, kAccessAcl);  // one the target folder handed down does not stand either
    mode = (mode & ~static_cast<mode_t>(S_IRWXG)) | (AclGroupBits(lost_acl) & mode);
  }
  if (::fchmod(made, mode) != 0) return FileResult::FromError(errno);
  return FileResult::Success();
}

}  // namespace bramble
