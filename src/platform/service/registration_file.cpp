/*
 * Reads and writes standalone service registrations as Key=value text files. RegistrationFolder
 * picks the folder from the environment and the effective user. SaveRegistration creates that
 * folder, refuses it when another user could write it, and writes the text atomically.
 * LoadRegistration reads the file together with its ownership and refuses it when another user
 * could have changed it. It then parses the file and requires it to pass CheckServiceRegistration
 * and carry the requested name. Escaped and Unescaped undo each other, so a value holding
 * backslashes or line breaks still fits on one line.
 */
#include "platform/service/registration_file.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

#include "platform/fs/atomic_file.h"
#include "platform/fs/file_owner.h"
#include "platform/fs/folder_handle.h"

namespace bramble {
namespace {

constexpr mode_t kFolderMode = 0755;
constexpr mode_t kFileMode = 0644;

std::string HomeFolder() {
  // $HOME is used only when it is absolute; otherwise the effective user's passwd entry decides,
  // and neither gives an empty string.
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') return home;
  // Room for the strings getpwuid_r fills in; an entry that does not fit makes the call fail and
  // the function return empty.
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found)
    return found->pw_dir;
  return {};
}

std::string Escaped(const std::string& value) {
  std::string out;
  for (const char c : value) {
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else {
      out += c;
    }
  }
  return out;
}

std::string Unescaped(const std::string& value) {
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    // Text without a backslash is copied as it is, and so is a lone backslash at the very end.
    if (value[i] != '\\' || i + 1 == value.size()) {
      out += value[i];
      continue;
    }
    const char next = value[++i];
    // "\n" and "\r" become a line feed and a carriage return, "\\" becomes one backslash, and any
    // other escaped byte stands for itself: "\x" gives "x".
    out += next == 'n' ? '\n' : next == 'r' ? '\r' : next;
  }
  return out;
}

// Creates the folders of `path` that are missing; the last error, if any, is left to the caller's
// own check of the folder.
void CreateFolders(const std::string& path) {
  // The search starts at index 1 so that the leading "/" does not give an empty path. Example: for
  // "/a/b", mkdir runs on "/a", then on "/a/b" once find returns npos; EEXIST and other errors are
  // ignored.
  for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    ::mkdir(path.substr(0, slash).c_str(), kFolderMode);
    if (slash == std::string::npos) return;
  }
}

bool OursOrRoot(uid_t owner) {
  return owner == 0 || owner == ::geteuid();
}

// Whether only root and this user can put files into `folder`, by a way only they can change.
bool FolderIsOurs(const std::string& folder, std::string* error) {
  const auto handle = FolderHandle::OpenTrusted(folder);
  struct stat entry {};
  if (!handle || ::fstat(handle->fd(), &entry) != 0) {
    if (error) *error = "cannot open " + folder + ": " + std::strerror(errno);
    return false;
  }
  // The owner must be root or this user, and the group and others write bits must both be clear.
  if (!OursOrRoot(entry.st_uid) || (entry.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    if (error) *error = folder + " can be changed by other users";
    return false;
  }
  return true;
}

RegistrationLoad Refused(const std::string& why, std::string* error) {
  if (error) *error = why;
  return RegistrationLoad::kRefused;
}

}  // namespace

std::string RegistrationFolder() {
  if (const char* folder = std::getenv("BRAMBLE_SERVICE_DIR"); folder != nullptr && *folder)
    return folder;
  // Root gets a system-wide folder whatever the environment says, unless BRAMBLE_SERVICE_DIR is
  // set.
  if (::geteuid() == 0) return "/etc/bramble-sweeper/services";
  const char* config = std::getenv("XDG_CONFIG_HOME");
  // $XDG_CONFIG_HOME counts only when it is an absolute path.
  const std::string base =
      config != nullptr && config[0] == '/' ? std::string(config) : HomeFolder() + "/.config";
  return base + "/bramble-sweeper/services";
}

std::string RegistrationPath(const std::string& name) {
  return RegistrationFolder() + "/" + name + ".conf";
}

std::string RegistrationText(const ServiceRegistration& registration) {
  // The opening '#' line is skipped again by ParseRegistration.
  std::string text = "# Bramble Sweeper service registration\n";
  text += "Name=" + Escaped(registration.name) + "\n";
  text += "DisplayName=" + Escaped(registration.display_name) + "\n";
  text += "Executable=" + Escaped(registration.executable) + "\n";
  for (const auto& [variable, value] : registration.environment)
    text += "Environment=" + Escaped(variable) + "=" + Escaped(value) + "\n";
  return text;
}

std::optional<ServiceRegistration> ParseRegistration(const std::string& text) {
  ServiceRegistration registration;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    const auto equals = line.find('=');
    // Blank lines, comment lines and lines without '=' are ignored. The key ends at the first '=',
    // so the value may hold more of them.
    if (line.empty() || line[0] == '#' || equals == std::string::npos) continue;
    const std::string key = line.substr(0, equals);
    const std::string value = Unescaped(line.substr(equals + 1));
    if (key == "Name") {
      registration.name = value;
    } else if (key == "DisplayName") {
      registration.display_name = value;
    } else if (key == "Executable") {
      registration.executable = value;
    } else if (key == "Environment") {
      // The value is split at its first '=': "Environment=A=b=c" gives variable A with value
      // "b=c".
      const auto split = value.find('=');
      if (split == std::string::npos) return std::nullopt;
      registration.environment.emplace_back(value.substr(0, split), value.substr(split + 1));
    }
  }
  // Unknown keys are ignored, and a missing Name, DisplayName or Executable leaves that field
  // empty, which CheckServiceRegistration refuses.
  if (!CheckServiceRegistration(registration, nullptr)) return std::nullopt;
  return registration;
}

bool SaveRegistration(const ServiceRegistration& registration, std::string* error) {
  const std::string folder = RegistrationFolder();
  // Failures here are not checked; a folder that still does not exist makes FolderIsOurs fail with
  // the reason.
  CreateFolders(folder);
  if (!FolderIsOurs(folder, error)) return false;
  return WriteFileAtomically(RegistrationPath(registration.name), RegistrationText(registration),
                             kFileMode, error);
}

RegistrationLoad LoadRegistration(const std::string& name, ServiceRegistration& registration,
                                  std::string* error) {
  // An invalid name is reported as missing before any path is built, and since '/' is not allowed
  // in a name, the path always stays inside the registration folder.
  if (!IsValidServiceName(name)) return RegistrationLoad::kMissing;
  const std::string path = RegistrationPath(name);
  std::string text;
  FileOwnership ownership;
  std::string why;
  switch (ReadFileWithOwnership(path, text, ownership, &why)) {
    case FileReadStatus::kMissing:
      return RegistrationLoad::kMissing;
    case FileReadStatus::kFailed:
      return Refused(why, error);
    case FileReadStatus::kRead:
      break;
  }
  // Starting the service runs the program the file names, as whoever starts it.
  if (!OursOrRoot(ownership.owner) || ownership.writable_by_group_or_others) {
    // The message names ownership.decided_by when it is set, else the file itself.
    const std::string by = ownership.decided_by.empty() ? path : ownership.decided_by;
    return Refused(path + " could have been changed by another user (" + by + ")", error);
  }
  auto parsed = ParseRegistration(text);
  // The name inside the file must match the one asked for, so a file copied under another name is
  // refused.
  if (!parsed || parsed->name != name) return Refused(path + " is no valid registration", error);
  registration = std::move(*parsed);
  return RegistrationLoad::kLoaded;
}

}  // namespace bramble
