/*
 * Each call becomes one or more systemctl runs, and results are read back from `systemctl
 * is-active` and from unit files in unit_folder_. Install checks the registration, writes the unit
 * atomically, then reloads and enables it, removing the file if either step fails. Uninstall
 * disables and stops the unit, removes it and reloads. Start and Stop ignore systemctl's exit
 * status and judge by the state word afterwards. An empty systemctl path makes Run fail and
 * ActiveState return empty, which Status reports as stopped.
 */
#include "platform/service/systemd_service_control.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/fs/atomic_file.h"
#include "platform/process/process_run.h"
#include "platform/service/systemd_unit_file.h"

namespace bramble {
namespace {

constexpr std::string_view kUnitSuffix = ".service";
// This is passed as keep_output to the is-active run, so only this many bytes of its output are
// read.
constexpr std::size_t kLongestStateWord = 64;

bool Fail(const std::string& why, std::string* error) {
  if (error) *error = why;
  return false;
}

// lstat does not follow links, so a symlinked unit is not counted as a regular file.
bool IsRegularFile(const std::string& path) {
  struct stat entry {};
  return ::lstat(path.c_str(), &entry) == 0 && S_ISREG(entry.st_mode);
}

// stat follows links, so a link to an executable file is accepted here.
bool IsExecutableFile(const std::string& path) {
  struct stat entry {};
  return ::stat(path.c_str(), &entry) == 0 && S_ISREG(entry.st_mode) &&
         ::access(path.c_str(), X_OK) == 0;
}

std::string UnitName(const std::string& name) {
  return name + std::string(kUnitSuffix);
}

// "active\n" gives "active"; text without a line break is returned whole.
std::string FirstLine(const std::string& text) {
  const auto end = text.find_first_of("\r\n");
  return end == std::string::npos ? text : text.substr(0, end);
}

}  // namespace

SystemdServiceControl::SystemdServiceControl(std::string systemctl, std::string unit_folder)
    : systemctl_(std::move(systemctl)), unit_folder_(std::move(unit_folder)) {}

std::string SystemdServiceControl::FindSystemctl() {
  // A BRAMBLE_SYSTEMCTL that is set but relative or not executable gives empty, with no fallback
  // to PATH.
  if (const char* given = std::getenv("BRAMBLE_SYSTEMCTL"); given != nullptr && *given)
    return given[0] == '/' && IsExecutableFile(given) ? given : std::string();
  const char* search = std::getenv("PATH");
  const std::string path = search != nullptr ? search : "/usr/bin:/bin";
  // Using <= lets a trailing empty field be handled. For "/usr/bin:" the fields are "/usr/bin" and
  // then "", which is skipped. When no colon is left, the position is clamped to the size, so
  // start becomes size+1 and the loop ends.
  for (std::size_t start = 0; start <= path.size();) {
    const std::size_t colon = std::min(path.find(':', start), path.size());
    const std::string folder = path.substr(start, colon - start);
    // Only absolute folders: a relative one would depend on where the program happens to be.
    if (!folder.empty() && folder[0] == '/' && IsExecutableFile(folder + "/systemctl"))
      return folder + "/systemctl";
    start = colon + 1;
  }
  return {};
}

std::string SystemdServiceControl::DefaultUnitFolder() {
  if (const char* folder = std::getenv("BRAMBLE_SYSTEMD_UNIT_DIR"); folder != nullptr && *folder)
    return folder;
  return "/etc/systemd/system";
}

std::string SystemdServiceControl::UnitPath(const std::string& name) const {
  return unit_folder_ + "/" + UnitName(name);
}

bool SystemdServiceControl::Run(const std::vector<std::string>& arguments,
                                std::string* error) const {
  if (systemctl_.empty()) return Fail("systemctl was not found", error);
  const ProcessOutcome outcome = RunProcess({systemctl_, arguments, nullptr, {}});
  if (outcome.succeeded()) return true;
  // The message names "systemctl" plus its arguments, not the full path that was run.
  std::string command = "systemctl";
  for (const std::string& argument : arguments) command += " " + argument;
  if (!outcome.started)
    return Fail("cannot run " + systemctl_ + ": " + std::strerror(outcome.start_error), error);
  return Fail(command + " failed (exit code " + std::to_string(outcome.exit_code) + ")", error);
}

std::string SystemdServiceControl::ActiveState(const std::string& name) const {
  // An empty result falls through every comparison in Start, Stop and Status.
  if (systemctl_.empty() || !IsValidServiceName(name)) return {};
  ProcessRequest request{systemctl_, {"is-active", UnitName(name)}, nullptr, {}};
  request.keep_output = kLongestStateWord;
  // The exit code only tells active from the rest; the word tells which.
  return FirstLine(RunProcess(request).output);
}

bool SystemdServiceControl::Install(const ServiceRegistration& registration, std::string* error) {
  if (!CheckServiceRegistration(registration, error)) return false;
  const std::string path = UnitPath(registration.name);
  if (!WriteFileAtomically(path, SystemdUnitText(registration), 0644, error)) return false;
  // The reload must come first so that systemd knows the new file before enable. If the reload
  // fails, enable is not run.
  if (Run({"daemon-reload"}, error) && Run({"enable", UnitName(registration.name)}, error))
    return true;
  ::unlink(path.c_str());  // a unit that was never enabled is no installed service
  return false;
}

bool SystemdServiceControl::Uninstall(const std::string& name, std::string* error) {
  // A bad name, a missing unit, or a unit that is a link is reported as not installed without
  // running systemctl.
  if (!IsValidServiceName(name) || !IsRegularFile(UnitPath(name)))
    return Fail("service " + name + " is not installed", error);
  // If this fails, the unit file is kept, so the service still counts as installed.
  if (!Run({"disable", "--now", UnitName(name)}, error)) return false;
  const std::string path = UnitPath(name);
  if (::unlink(path.c_str()) != 0)
    return Fail("cannot remove " + path + ": " + std::strerror(errno), error);
  // The reload after unlink makes systemd forget the removed unit.
  return Run({"daemon-reload"}, error);
}

bool SystemdServiceControl::Start(const std::string& name) {
  if (!IsValidServiceName(name)) return false;
  // systemctl start waits for the start job; the state it reaches is what counts.
  Run({"start", UnitName(name)}, nullptr);
  return ActiveState(name) == "active";
}

bool SystemdServiceControl::Stop(const std::string& name) {
  if (!IsValidServiceName(name)) return false;
  Run({"stop", UnitName(name)}, nullptr);
  const std::string state = ActiveState(name);
  // "failed" counts as stopped since nothing runs; "deactivating", an empty result or any other
  // word counts as not stopped.
  return state == "inactive" || state == "failed";
}

ServiceState SystemdServiceControl::Status(const std::string& name) const {
  const std::string state = ActiveState(name);
  // While reloading or refreshing, the unit is still up, so it is reported as running.
  if (state == "active" || state == "reloading" || state == "refreshing")
    return ServiceState::kRunning;
  if (state == "activating") return ServiceState::kStartPending;
  if (state == "deactivating") return ServiceState::kStopPending;
  return ServiceState::kStopped;  // inactive, failed, unknown, or systemctl not to be had
}

bool SystemdServiceControl::IsInstalled(const std::string& display_name) const {
  DIR* folder = ::opendir(unit_folder_.c_str());
  if (folder == nullptr) return false;
  bool found = false;
  // readdir also returns "." and "..", which the suffix test skips.
  while (const dirent* entry = ::readdir(folder)) {
    const std::string file = entry->d_name;
    if (file.size() <= kUnitSuffix.size() ||
        file.compare(file.size() - kUnitSuffix.size(), std::string::npos, kUnitSuffix) != 0)
      continue;
    // Units linked in from elsewhere are other packages' units; ours is a file of its own.
    const std::string path = unit_folder_ + "/" + file;
    std::string text;
    // A unit without Description= yields nothing, which never equals any display name, so it never
    // matches.
    if (IsRegularFile(path) && ReadWholeFile(path, text) &&
        SystemdUnitDescription(text) == display_name) {
      found = true;
      break;
    }
  }
  ::closedir(folder);
  return found;
}

}  // namespace bramble
