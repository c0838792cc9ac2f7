#pragma once
// The systemd unit file of the service, and reading the display name back out of one.

#include <optional>
#include <string>

#include "platform/service/service_registration.h"

namespace bramble {

// A stop may wait for a job to finish the step it is in, such as a large copy.
inline constexpr int kServiceStopTimeoutSeconds = 300;

// The unit text for `registration` (which CheckServiceRegistration accepted). Paths and values are
// quoted with C escapes and "%" doubled, so that systemd reads them back byte for byte.
std::string SystemdUnitText(const ServiceRegistration& registration);

// The Description= of the [Unit] section, with "%%" read as "%"; nothing when there is none.
std::optional<std::string> SystemdUnitDescription(const std::string& unit_text);

}  // namespace bramble
