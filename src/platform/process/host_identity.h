#pragma once
// Who and where: the machine's host name and the name of the user the process runs as.

#include <optional>
#include <string>

namespace bramble {

// Missing when the system gives no name.
std::optional<std::string> ComputerName();
std::optional<std::string> UserName();

}  // namespace bramble
