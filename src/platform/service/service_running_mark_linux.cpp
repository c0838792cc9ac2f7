/*
 * Announce checks the name, requires a private runtime folder, locks the pid file, refuses a file
 * owned by another user, then resets its mode, truncates it, writes "<pid>\n" and finally locks
 * byte kPidWrittenByte to show that the pid is current. The destructor and move assignment both go
 * through Withdraw, which unlinks the file while it still sits at its path and then drops the
 * descriptor. ReadServiceMark reads this back: with no lock held elsewhere it reports kNone; with
 * the main lock but no byte lock, or no parsable pid, kStarting; with a parsed pid whose process
 * exists, kRunning.
 */
#include "platform/service/service_running_mark.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>

#include "platform/fs/folder_handle.h"
#include "platform/fs/write_all.h"
#include "platform/service/lock_file.h"
#include "platform/service/runtime_folder.h"
#include "platform/service/service_registration.h"

namespace bramble {
namespace {

// Readers trust the file's contents only while another process holds this byte's lock.
constexpr off_t kPidWrittenByte = 1;

// fstat on the open descriptor checks the file actually held, not whatever the path names later.
bool OwnedByUs(int fd) {
  struct stat entry {};
  return ::fstat(fd, &entry) == 0 && entry.st_uid == ::geteuid();
}

std::string Reason(const std::string& path, int error_number) {
  if (error_number == EWOULDBLOCK) return "another instance holds " + path;
  if (error_number == EPERM) return path + " belongs to another user";
  return path + ": " + std::strerror(error_number);
}

// Accepts a positive decimal followed by a newline within the first 32 bytes. "1234\n" gives 1234;
// "1234" (the parse reaches the end), "12x" or an empty file give nothing.
std::optional<pid_t> PidIn(int fd) {
  char text[32];
  const ssize_t got = ::pread(fd, text, sizeof text, 0);
  if (got <= 0) return std::nullopt;
  pid_t pid = 0;
  const auto [end, error] = std::from_chars(text, text + got, pid);
  if (error != std::errc() || pid <= 0 || end == text + got || *end != '\n') return std::nullopt;
  return pid;
}

// This only tests that /proc/<pid> exists, so a reused pid also counts.
bool ProcessExists(pid_t pid) {
  struct stat entry {};
  return ::stat(("/proc/" + std::to_string(pid)).c_str(), &entry) == 0;
}

}  // namespace

std::string ServicePidPath(const std::string& name) {
  return RuntimeFolder() + "/" + name + ".pid";
}

std::optional<ServiceRunningMark> ServiceRunningMark::Announce(const std::string& name,
                                                               std::string* error) {
  if (!IsValidServiceName(name)) {
    if (error) *error = "invalid service name \"" + name + "\"";
    return std::nullopt;
  }
  const std::string folder = RuntimeFolder();
  // Only the result is tested; errno left by OpenPrivate picks the message, with EPERM read as a
  // shared folder.
  if (!FolderHandle::OpenPrivate(folder)) {
    if (error) {
      *error = errno == EPERM ? "the runtime folder " + folder + " is not this user's alone"
                              : folder + ": " + std::strerror(errno);
    }
    return std::nullopt;
  }
  const std::string path = ServicePidPath(name);
  UniqueFd file = TakeLockFile(path, 0644);
  if (file.get() < 0) {
    if (error) *error = Reason(path, errno);
    return std::nullopt;
  }
  // Others may create files in the runtime folder; a file of theirs is left as it is.
  if (!OwnedByUs(file.get())) {
    if (error) *error = path + " belongs to another user";
    return std::nullopt;
  }
  // The trailing newline is what PidIn requires after the digits.
  const std::string pid = std::to_string(::getpid()) + "\n";
  // Readable by all, whatever the umask, so that any user's desktop program sees the service.
  if (::fchmod(file.get(), 0644) != 0 || ::ftruncate(file.get(), 0) != 0 ||
      !WriteAllAt(file.get(), pid, 0) || !LockByte(file.get(), kPidWrittenByte)) {
    // The reason is taken before unlink can overwrite errno.
    if (error) *error = Reason(path, errno);
    ::unlink(path.c_str());  // still locked and ours: nobody else can be using it
    return std::nullopt;
  }
  return ServiceRunningMark(path, std::move(file));
}

ServiceRunningMark& ServiceRunningMark::operator=(ServiceRunningMark&& other) noexcept {
  if (this != &other) {
    // The current mark's pid file is removed before this object takes over the other's descriptor.
    Withdraw();
    path_ = std::move(other.path_);
    file_ = std::move(other.file_);
  }
  return *this;
}

ServiceRunningMark::~ServiceRunningMark() {
  Withdraw();
}

void ServiceRunningMark::Withdraw() {
  if (file_.get() < 0) return;
  if (StillAtPath(file_.get(), path_)) ::unlink(path_.c_str());
  file_ = UniqueFd();
}

ServiceMark ReadServiceMark(const std::string& name) {
  ServiceMark mark;
  if (!IsValidServiceName(name)) return mark;
  const UniqueFd file = OpenLockFileToTest(ServicePidPath(name));
  if (file.get() < 0 || !LockedElsewhere(file.get())) return mark;
  // Without the byte lock the contents may be a killed instance's pid, so they are not read.
  const std::optional<pid_t> pid =
      LockedElsewhere(file.get(), kPidWrittenByte) ? PidIn(file.get()) : std::nullopt;
  if (!pid) {
    mark.state = ServiceMark::State::kStarting;
  } else if (ProcessExists(*pid)) {
    mark.state = ServiceMark::State::kRunning;
    mark.pid = *pid;
  }
  return mark;
}

}  // namespace bramble
