#pragma once
// Service control without a service manager: a registration file per service (registration_file.h),
// the service program started detached by Start, its pid file (service_running_mark.h) telling
// whether it runs, SIGTERM to stop it. Nothing starts it with the machine.

#include <chrono>
#include <string>

#include "platform/service/service_control.h"

namespace bramble {

class StandaloneServiceControl : public ServiceControl {
 public:
  bool Install(const ServiceRegistration& registration, std::string* error) override;
  bool Uninstall(const std::string& name, std::string* error) override;
  bool Start(const std::string& name) override;
  bool Stop(const std::string& name) override;
  ServiceState Status(const std::string& name) const override;
  bool IsInstalled(const std::string& display_name) const override;
  std::string Name() const override { return "standalone"; }

  // How long Start waits for the started program to announce itself.
  static constexpr std::chrono::seconds kStartTimeout{15};
  // How long Stop waits for the service to end: the jobs it runs finish their current step first.
  static constexpr std::chrono::seconds kStopTimeout{60};
};

// `<runtime folder>/<name>.log`: where the standard output and error of a started service go.
std::string ServiceLogPath(const std::string& name);

}  // namespace bramble
