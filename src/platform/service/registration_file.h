#pragma once
// The standalone backend's record of an installed service: one file `<name>.conf` per service in
// the registration folder, "Key=value" lines with "\\", "\n" and "\r" escaped in values. Starting a
// service runs what the file names, so a file that someone other than its reader (or root) could
// have changed is refused.

#include <optional>
#include <string>

#include "platform/service/service_registration.h"

namespace bramble {

// $BRAMBLE_SERVICE_DIR when set; else /etc/bramble-sweeper/services for root; else the user's
// configuration folder ($XDG_CONFIG_HOME or ~/.config) + /bramble-sweeper/services.
std::string RegistrationFolder();

// `<registration folder>/<name>.conf`.
std::string RegistrationPath(const std::string& name);

std::string RegistrationText(const ServiceRegistration& registration);
// Nothing when a key the backend needs is missing.
std::optional<ServiceRegistration> ParseRegistration(const std::string& text);

// Writes the registration (creating the folder when missing) atomically, mode 0644. Refused when
// the folder could be changed by another user.
bool SaveRegistration(const ServiceRegistration& registration, std::string* error);

enum class RegistrationLoad { kLoaded, kMissing, kRefused };

// Reads `<name>.conf`; kRefused, with `error` set, when it cannot be read or parsed or could have
// been changed by another user.
RegistrationLoad LoadRegistration(const std::string& name, ServiceRegistration& registration,
                                  std::string* error);

}  // namespace bramble
