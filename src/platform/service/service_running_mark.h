#pragma once
// How a running service makes itself known: the pid file `<runtime folder>/<name>.pid`, locked
// (see lock_file.h) for as long as the service runs. A pid file whose lock nobody holds was left
// by a service that was killed; its pid may belong to another process by now and is not trusted.
// A second lock, on byte 1, is taken once the new pid is written: until then the file may still
// hold the pid of the killed instance.

#include <sys/types.h>

#include <optional>
#include <string>

#include "platform/fs/unique_fd.h"

namespace bramble {

// Held by the service program for as long as it runs as the service.
class ServiceRunningMark {
 public:
  // Creates or takes over the pid file of `name`, locks it and writes this process's id into it.
  // Nothing, with `error` set, when another instance holds it (so two never run at once) or the
  // file cannot be had: a link, or a file that is not ours, is never written.
  static std::optional<ServiceRunningMark> Announce(const std::string& name, std::string* error);

  ServiceRunningMark(ServiceRunningMark&&) noexcept = default;
  ServiceRunningMark& operator=(ServiceRunningMark&& other) noexcept;
  ServiceRunningMark(const ServiceRunningMark&) = delete;
  ServiceRunningMark& operator=(const ServiceRunningMark&) = delete;
  // Removes the pid file while the lock still keeps a new instance off it.
  ~ServiceRunningMark();

 private:
  ServiceRunningMark(std::string path, UniqueFd file)
      : path_(std::move(path)), file_(std::move(file)) {}
  void Withdraw();

  std::string path_;
  UniqueFd file_;
};

// What the pid file of a service says about it.
struct ServiceMark {
  enum class State {
    kNone,      // no instance holds the pid file
    kStarting,  // an instance holds it but has not written its pid yet
    kRunning,   // an instance holds it and its process exists
  };
  State state = State::kNone;
  pid_t pid = 0;  // for kRunning
};

ServiceMark ReadServiceMark(const std::string& name);

// `<runtime folder>/<name>.pid`.
std::string ServicePidPath(const std::string& name);

}  // namespace bramble
