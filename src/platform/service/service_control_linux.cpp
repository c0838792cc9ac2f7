/*
 * Chooses the service backend. An explicit preference wins; otherwise $BRAMBLE_SERVICE_BACKEND
 * decides when it is exactly "systemd" or "standalone", and failing that, whether
 * /run/systemd/system is a folder. The systemd backend gets the systemctl program and unit folder
 * its own defaults find.
 */
#include "platform/service/service_control.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>

#include "platform/service/standalone_service_control.h"
#include "platform/service/systemd_service_control.h"

namespace bramble {
namespace {

// The test systemd's own sd_booted() makes.
bool SystemdRuns() {
  struct stat entry {};
  // lstat is used, so a symbolic link at that path does not count as the folder.
  return ::lstat("/run/systemd/system", &entry) == 0 && S_ISDIR(entry.st_mode);
}

ServiceBackend Resolved(ServiceBackend preference) {
  if (preference != ServiceBackend::kAuto) return preference;
  // An unset variable or any other value falls through to the folder test.
  if (const char* chosen = std::getenv("BRAMBLE_SERVICE_BACKEND")) {
    if (std::strcmp(chosen, "systemd") == 0) return ServiceBackend::kSystemd;
    if (std::strcmp(chosen, "standalone") == 0) return ServiceBackend::kStandalone;
  }
  return SystemdRuns() ? ServiceBackend::kSystemd : ServiceBackend::kStandalone;
}

}  // namespace

std::unique_ptr<ServiceControl> MakeServiceControl(ServiceBackend preference) {
  if (Resolved(preference) == ServiceBackend::kSystemd) {
    return std::make_unique<SystemdServiceControl>(SystemdServiceControl::FindSystemctl(),
                                                   SystemdServiceControl::DefaultUnitFolder());
  }
  return std::make_unique<StandaloneServiceControl>();
}

}  // namespace bramble
