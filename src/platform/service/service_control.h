#pragma once
// Installing, starting, stopping and asking after the background service. Two backends: systemd
// where it runs, and a standalone one (a registration file and a detached process) everywhere
// else. Start and Stop report success only by the state the service ends up in.

#include <memory>
#include <string>

#include "platform/service/service_registration.h"

namespace bramble {

enum class ServiceState { kStopped, kStartPending, kStopPending, kRunning, kPaused };

class ServiceControl {
 public:
  virtual ~ServiceControl() = default;

  // Registers the service to start with the machine (systemd) or on request (standalone). An
  // installed service of the same name is registered anew. False with `error` set on failure,
  // leaving nothing installed.
  virtual bool Install(const ServiceRegistration& registration, std::string* error) = 0;
  // Stops the service when it runs, then removes its registration. False with `error` set when it
  // is not installed, cannot be stopped or removed.
  virtual bool Uninstall(const std::string& name, std::string* error) = 0;
  // Starts the service and waits until it runs; true only when it ends up running (also when it
  // already ran).
  virtual bool Start(const std::string& name) = 0;
  // Stops the service and waits until it has ended; true only when it ends up stopped (also when
  // it was not running).
  virtual bool Stop(const std::string& name) = 0;
  // The current state; kStopped when it cannot be found out.
  virtual ServiceState Status(const std::string& name) const = 0;
  // Whether a service with this display name is registered, in any state.
  virtual bool IsInstalled(const std::string& display_name) const = 0;
  // "systemd" or "standalone", for diagnostics.
  virtual std::string Name() const = 0;
};

enum class ServiceBackend { kAuto, kSystemd, kStandalone };

// kAuto: $BRAMBLE_SERVICE_BACKEND when it says "systemd" or "standalone", else systemd when it
// runs the machine (/run/systemd/system is a folder), else standalone. The other values choose
// the backend whatever the environment says (a program may pass its own setting).
std::unique_ptr<ServiceControl> MakeServiceControl(
    ServiceBackend preference = ServiceBackend::kAuto);

}  // namespace bramble
