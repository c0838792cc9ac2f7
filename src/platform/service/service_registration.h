#pragma once
// What installing the service registers, and which registrations are accepted. The name becomes
// a file name and a systemctl argument, so it is held to a narrow alphabet.

#include <string>
#include <utility>
#include <vector>

namespace bramble {

struct ServiceRegistration {
  std::string name;          // "ServiceBrambleSweeperVer1": controls the service
  std::string display_name;  // "Bramble Sweeper Service": how an installed service is recognised
  std::string executable;    // absolute path of bramblesvc, started without arguments
  // Variables the running service gets on top of its environment (BRAMBLE_SETTINGS, ...).
  std::vector<std::pair<std::string, std::string>> environment;
};

// Letters, digits and "_.:-", not starting with "." or "-", at most 200 bytes.
bool IsValidServiceName(const std::string& name);

// Whether `registration` can be installed as it is; when not, `error` says why.
bool CheckServiceRegistration(const ServiceRegistration& registration, std::string* error);

}  // namespace bramble
