// The standalone service backend's registration file and the systemd unit's description: a
// registration read back from its own text is the same, and the unit made of an accepted one
// gives back its display name.

#include <optional>
#include <string>

#include "fuzz_support.h"
#include "platform/service/registration_file.h"
#include "platform/service/systemd_unit_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(bramble::fuzz::AsText(data, size));
  (void)bramble::SystemdUnitDescription(text);
  const std::optional<bramble::ServiceRegistration> read = bramble::ParseRegistration(text);
  if (!read) return 0;
  const std::optional<bramble::ServiceRegistration> again =
      bramble::ParseRegistration(bramble::RegistrationText(*read));
  if (!again || again->name != read->name || again->display_name != read->display_name ||
      again->executable != read->executable || again->environment != read->environment) {
    bramble::fuzz::Broken("a registration reads back different");
  }
  if (bramble::CheckServiceRegistration(*read, nullptr) &&
      bramble::SystemdUnitDescription(bramble::SystemdUnitText(*read)) != read->display_name) {
    bramble::fuzz::Broken("a unit does not give back its display name");
  }
  return 0;
}
