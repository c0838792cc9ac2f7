#include "platform/service/standalone_service_control.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "platform/fs/private_file.h"
#include "platform/fs/unique_fd.h"
#include "platform/service/detached_start.h"
#include "platform/service/registration_file.h"
#include "platform/service/runtime_folder.h"
#include "platform/service/service_running_mark.h"

namespace bramble {
namespace {

constexpr auto kPollInterval = std::chrono::milliseconds(25);
constexpr std::string_view kRegistrationSuffix = ".conf";

bool Fail(const std::string& why, std::string* error) {
  if (error) *error = why;
  return false;
}

// Only the runtime folder's user can place anything there; a link or a file of another user is
// still never written.
UniqueFd OpenServiceLog(const std::string& name) {
  return OpenPrivateFile(ServiceLogPath(name), O_WRONLY | O_APPEND | O_CREAT, 0600);
}

bool Exited(pid_t child) {
  int status = 0;
  pid_t done = 0;
  do {
    done = ::waitpid(child, &status, WNOHANG);
  } while (done < 0 && errno == EINTR);
  return done == child;
}

ServiceMark::State MarkState(const std::string& name) {
  return ReadServiceMark(name).state;
}

template <typename Done>
bool WaitFor(Done done, std::chrono::steady_clock::duration timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(kPollInterval);
  }
  return true;
}

// The mark once an instance that is just starting (started elsewhere, at the same time) has
// written its pid or given up.
ServiceMark SettledMark(const std::string& name) {
  WaitFor([&] { return MarkState(name) != ServiceMark::State::kStarting; },
          StandaloneServiceControl::kStartTimeout);
  return ReadServiceMark(name);
}

// Waits until the service holds its pid file with its pid written, or until it can no longer:
// the child started for it has ended (`exited`, its exit collected), or the time is up.
bool WaitUntilRunning(const std::string& name, pid_t child, bool& exited) {
  const auto deadline = std::chrono::steady_clock::now() + StandaloneServiceControl::kStartTimeout;
  for (;;) {
    if (MarkState(name) == ServiceMark::State::kRunning) return true;
    // Gone at once: a program that fails, or a second instance that found the first one running.
    exited = Exited(child);
    if (exited) return SettledMark(name).state == ServiceMark::State::kRunning;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(kPollInterval);
  }
}

}  // namespace

std::string ServiceLogPath(const std::string& name) {
  return RuntimeFolder() + "/" + name + ".log";
}

bool StandaloneServiceControl::Install(const ServiceRegistration& registration,
                                       std::string* error) {
  return CheckServiceRegistration(registration, error) && SaveRegistration(registration, error);
}

bool StandaloneServiceControl::Uninstall(const std::string& name, std::string* error) {
  ServiceRegistration registration;
  std::string why;
  switch (LoadRegistration(name, registration, &why)) {
    case RegistrationLoad::kMissing:
      return Fail("service " + name + " is not installed", error);
    case RegistrationLoad::kRefused:
      return Fail(why, error);
    case RegistrationLoad::kLoaded:
      break;
  }
  if (!Stop(name)) return Fail("service " + name + " did not stop", error);
  const std::string path = RegistrationPath(name);
  if (::unlink(path.c_str()) != 0)
    return Fail("cannot remove " + path + ": " + std::strerror(errno), error);
  return true;
}

bool StandaloneServiceControl::Start(const std::string& name) {
  ServiceRegistration registration;
  if (LoadRegistration(name, registration, nullptr) != RegistrationLoad::kLoaded) return false;
  if (SettledMark(name).state == ServiceMark::State::kRunning) return true;
  const UniqueFd log = OpenServiceLog(name);
  if (log.get() < 0) return false;
  const std::optional<pid_t> child =
      StartDetached(registration.executable, registration.environment, log.get());
  if (!child) return false;
  bool exited = false;
  const bool running = WaitUntilRunning(name, *child, exited);
  if (!exited) CollectExitLater(*child);
  return running;
}

bool StandaloneServiceControl::Stop(const std::string& name) {
  const ServiceMark mark = SettledMark(name);
  if (mark.state == ServiceMark::State::kNone) return true;
  if (mark.state != ServiceMark::State::kRunning) return false;
  // The pid was written by the process that still holds the lock, so it is that process.
  if (::kill(mark.pid, SIGTERM) != 0 && errno != ESRCH) return false;
  return WaitFor([&] { return MarkState(name) == ServiceMark::State::kNone; }, kStopTimeout);
}

ServiceState StandaloneServiceControl::Status(const std::string& name) const {
  switch (MarkState(name)) {
    case ServiceMark::State::kRunning:
      return ServiceState::kRunning;
    case ServiceMark::State::kStarting:
      return ServiceState::kStartPending;
    case ServiceMark::State::kNone:
      break;
  }
  return ServiceState::kStopped;
}

bool StandaloneServiceControl::IsInstalled(const std::string& display_name) const {
  DIR* folder = ::opendir(RegistrationFolder().c_str());
  if (folder == nullptr) return false;
  bool found = false;
  while (const dirent* entry = ::readdir(folder)) {
    const std::string file = entry->d_name;
    if (file.size() <= kRegistrationSuffix.size() ||
        file.compare(file.size() - kRegistrationSuffix.size(), std::string::npos,
                     kRegistrationSuffix) != 0)
      continue;
    ServiceRegistration registration;
    const std::string name = file.substr(0, file.size() - kRegistrationSuffix.size());
    if (LoadRegistration(name, registration, nullptr) == RegistrationLoad::kLoaded &&
        registration.display_name == display_name) {
      found = true;
      break;
    }
  }
  ::closedir(folder);
  return found;
}

}  // namespace bramble
