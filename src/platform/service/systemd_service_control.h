#pragma once
// Service control through systemd: the service is a unit `<name>.service` in the unit folder
// (systemd_unit_file.h), enabled to start with the machine, and driven by systemctl.

#include <string>
#include <vector>

#include "platform/service/service_control.h"

namespace bramble {

class SystemdServiceControl : public ServiceControl {
 public:
  // `systemctl`: its absolute path, empty when there is none (then nothing works);
  // `unit_folder`: where unit files are installed.
  SystemdServiceControl(std::string systemctl, std::string unit_folder);

  bool Install(const ServiceRegistration& registration, std::string* error) override;
  bool Uninstall(const std::string& name, std::string* error) override;
  bool Start(const std::string& name) override;
  bool Stop(const std::string& name) override;
  ServiceState Status(const std::string& name) const override;
  bool IsInstalled(const std::string& display_name) const override;
  std::string Name() const override { return "systemd"; }

  // $BRAMBLE_SYSTEMCTL when set (tests), else systemctl found on PATH; empty when none is found.
  static std::string FindSystemctl();
  // $BRAMBLE_SYSTEMD_UNIT_DIR when set (tests), else /etc/systemd/system.
  static std::string DefaultUnitFolder();

 private:
  bool Run(const std::vector<std::string>& arguments, std::string* error) const;
  std::string ActiveState(const std::string& name) const;
  std::string UnitPath(const std::string& name) const;

  std::string systemctl_;
  std::string unit_folder_;
};

}  // namespace bramble
